// The loopback HTTP server of the platform tests, built into the chart tests for the intraday file download.
#include "tests/platform/framework/LocalHttpServer.cpp"
