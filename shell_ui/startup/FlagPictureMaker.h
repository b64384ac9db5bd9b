// The pictures of the Flag drawing tool, made by the program on its first
// start: when the data folder's "Flags" folder holds no file, simple flags
// (national tricolours, crosses, a disc, a chequered flag and signal colours)
// are drawn here and written into it as BMP files. Nothing is downloaded or
// run. Runs on a worker thread of the start-up; it touches only the folder
// and the logs.
//
//   FlagPictureMaker::Run(dataFolder);   // "FLAG_THREAD: ..." lines in the logs
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace FlagPictureMaker {

inline constexpr int kWidth = 60;
inline constexpr int kHeight = 40;

// The names (without ".bmp") of the flags the program draws.
std::vector<std::string> FlagNames();
// One flag drawn at kWidth x kHeight; null for an unknown name.
QImage DrawFlag(const std::string& name);

// True when `flagFolder` holds a regular file (sub-folders do not count).
bool HoldsPictures(const std::string& flagFolder);
// The procedure of the start-up's flag thread for the data folder; the
// number of pictures written (0 when they were there or could not be made).
int Run(const std::string& dataFolder);

} // namespace FlagPictureMaker
