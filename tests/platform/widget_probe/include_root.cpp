/*
 * Returns 1 when QWidget compiles through the QtWidgets-prefixed include.
 */
#include <QtWidgets/QWidget>

int probeIncludeRoot()
{
    return sizeof(QWidget) > 0 ? 1 : 0;
}
