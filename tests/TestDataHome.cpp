#include "TestDataHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

struct DataHome
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/stepper-test-data-XXXXXX")};

    DataHome()
    {
        if (!dir.isValid()) {
            // Better no test at all than one that writes into the user's data folder.
            std::fprintf(stderr, "cannot make a temporary XDG_DATA_HOME: %s\n", qPrintable(dir.errorString()));
            std::abort();
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    }
};

DataHome& home()
{
    static DataHome h;
    return h;
}

// Set before main(), before the application or any test exists.
const bool g_dataHomeSet = (home(), true);

} // namespace

QString TestDataHome::path()
{
    return home().dir.path();
}
