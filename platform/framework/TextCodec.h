// Text at the boundary to Qt: the program's texts are bytes; they are read
// as UTF-8, or as Windows-1252 when they are not valid UTF-8, and Qt texts
// come back as UTF-8.
#pragma once

#include <QString>

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);
QString ToQString(std::string_view bytes);
std::string ToStdString(const QString& text);
