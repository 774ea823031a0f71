/*
 * Gives every model parameter a common QObject base with no state of its own.
 */
#include "AbstractParameter.h"

namespace Model {

AbstractParameter::AbstractParameter(QObject* parent)
    : QObject(parent)
{
}

AbstractParameter::~AbstractParameter() = default;

} // namespace Model
