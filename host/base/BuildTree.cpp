/*
 * Looks for the build's marker file beside the running executable and reports whether it exists.
 */
#include "BuildTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace BuildTree {

bool holdsProgram()
{
    return QFileInfo::exists(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(STEPPER_BUILD_TREE_MARKER)));
}

} // namespace BuildTree
