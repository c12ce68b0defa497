/*
 * parseCellJump splits the trimmed text at its last '!' into a sheet name, looked up with the
 * workbook's indexOfSheet, and a cell part read by parseCellReference; any failure sets sheet to
 * -1 with a message. referenceText writes an area back in the same form.
 */
#include "servers/sheet/CellJump.h"

#include "servers/sheet/Workbook.h"

namespace servers::sheet {

CellJump parseCellJump(QStringView typed, const Workbook &workbook, int currentSheet)
{
    CellJump jump;
    const QStringView text = typed.trimmed();
    QStringView cell = text;
    jump.sheet = currentSheet;
    // The last '!', so one inside a quoted name stays in it: in 'A!B'!C3 the name is 'A!B'.
    const qsizetype bang = text.lastIndexOf(u'!');
    if (bang >= 0) {
        QString name = text.left(bang).trimmed().toString();
        if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        jump.sheet = workbook.indexOfSheet(name);
        if (jump.sheet < 0) {
            jump.problem = QStringLiteral("There is no sheet named \"%1\" in this workbook.").arg(name);
            return jump;
        }
        cell = text.mid(bang + 1);
    }
    const std::optional<CellArea> area = parseCellReference(cell.trimmed());
    // Also catches a negative currentSheet when no sheet name was typed.
    if (!area || jump.sheet < 0) {
        jump.sheet = -1;
        jump.problem = QStringLiteral("\"%1\" is not a cell reference. Type a cell such as C5000, a range such as "
                                      "A1:C3, or a sheet and a cell such as Sheet2!A1.")
                           .arg(text.toString());
        return jump;
    }
    jump.area = *area;
    return jump;
}

QString referenceText(const CellArea &area)
{
    QString topLeft = cellName(area.top, area.left);
    if (area.top == area.bottom && area.left == area.right)
        return topLeft;
    return topLeft + u':' + cellName(area.bottom, area.right);
}

} // namespace servers::sheet
