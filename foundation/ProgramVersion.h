// The program's own product version, compiled in.
#pragma once

inline constexpr unsigned kProgramVersionMajor = 1;
inline constexpr unsigned kProgramVersionMinor = 0;
inline constexpr unsigned kProgramVersionBuild = 0;
inline constexpr unsigned kProgramVersionRevision = 0;

// The product version as it is embedded in the executable, where
// GetVersionInfoOfFile finds it: the tag, four numbers and a semicolon.
#define QRN_PRODUCT_VERSION_TAG "QRN-KV-PRODUCT-VERSION:"
#define QRN_PRODUCT_VERSION_TEXT "1.0.0.0"
