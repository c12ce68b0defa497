/*
 * Returns 1 when QMessageBox compiles through its unprefixed include.
 */
#include <QMessageBox>

int probeTransitive()
{
    return sizeof(QMessageBox) > 0 ? 1 : 0;
}
