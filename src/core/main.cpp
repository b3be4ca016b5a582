/*
 * Runs FileTypeGroups1::Create before App exists, then runs App's event loop.
 */
#include "core/App.h"
#include "core/FileTypes.h"

int main(int argc, char** argv)
{
    FileTypeGroups1::Create();
    App app(argc, argv);
    app.Start();
    return app.exec();
}
