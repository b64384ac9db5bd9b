#pragma once
// The test framework's headers, for every test executable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
