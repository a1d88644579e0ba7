/*
 * Creates the converter application, runs its event loop, destroys it, and returns the loop's exit
 * code.
 */
#include "migration_app/show_converter_app.h"

int main(int argc, char **argv)
{
    ShowConverterApp *application = ShowConverterApp::create(argc, argv);
    const int exitCode = application->exec();
    ShowConverterApp::destroy();
    return exitCode;
}
