#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace servers::sheet {

// The file types the result window saves.
enum class SaveFormat { Xlsx, Csv };

// What the save dialog is asked for.
struct SaveRequest
{
    QString suggestedName; // "Book1.xlsx"
    SaveFormat format = SaveFormat::Xlsx;
};

// What the user chose.
struct SaveTarget
{
    QString path;
    SaveFormat format = SaveFormat::Xlsx;
};

// The seam through which the result window asks where to save; nothing means cancelled.
using SaveDialog = std::function<std::optional<SaveTarget>(const SaveRequest &request)>;

// The program's save dialog: Qt's file dialog with the two file types. The type follows the chosen
// filter, or the typed extension when that names the other type; the extension is added if missing.
std::optional<SaveTarget> askSaveTarget(QWidget *parent, const SaveRequest &request);

} // namespace servers::sheet
