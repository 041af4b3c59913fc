/*
 * Hands the command line to runApp and exits with its result.
 */
#include "app/App.h"

int main(int argc, char** argv) { return lapline::runApp(argc, argv); }
