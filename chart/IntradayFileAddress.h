// Where the intraday data files of forex charts are downloaded from: the
// host (with its port, "127.0.0.1:60190") named by the setting
// INTRADAY_SERVER_HOST, else by the environment variable QRN_INTRADAY_HOST,
// else 127.0.0.1; the files lie under its "/qrnkv/".
#pragma once

#include <string>

// "http://<host>/qrnkv/"
std::string IntradayFileBaseUrlFromSettings();
