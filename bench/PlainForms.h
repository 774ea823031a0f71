#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// The pages' own forms, each built alone on a plain widget: what a page costs at the
// least, before it binds or fills anything.
namespace PlainForms {

// The page classes whose form the bench was built with.
QStringList pageClasses();

// The form of a page class on a new plain widget, or null for a class without a form.
std::unique_ptr<QWidget> build(const QString& pageClass);

} // namespace PlainForms
