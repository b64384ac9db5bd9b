// The margin percentage typed in the account settings: letters and common
// symbols around the number are ignored, and the result is a fraction.
#pragma once

#include <string>

// Trims letters and the symbols !@#$%^&*()_+=-`~;:'"/?>,< from both ends; 0
// when no digit remains, else the number read divided by 100 ("25%" is 0.25).
double ParseMarginPercent(const std::string& text);

// A margin requirement the account can trade with: a finite fraction from 0 to 1.
bool IsValidMarginRequirement(double fraction);
