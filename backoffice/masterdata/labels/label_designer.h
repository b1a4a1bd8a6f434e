#pragma once
// Designing label templates: the template designer opened on a file of BarCode/ with the label
// variables in its field list, and new templates that start as a sheet of price labels. Templates
// are only ever written inside BarCode/ under a plain file name.
#include <QString>

class QWidget;
class TReportTemplate;

// The file name a typed template name stands for: trimmed, ".dkr" added when it has no such ending;
// empty when it is not a plain file name (a path, "..", an empty name).
QString LabelTemplateFileName(const QString& typed);

// A new label template: an A4 sheet of three labels across, each with the product's name, size,
// unit, barcode and price.
TReportTemplate NewLabelTemplate(const QString& title);

// Writes a new template under `fileName` (a plain name of BarCode/, see LabelTemplateFileName);
// false with `message` when the name is not plain, the file exists already or cannot be written.
bool CreateLabelTemplate(const QString& fileName, QString* message);

// Opens the designer, modally, on the template file `fileName` of BarCode/; a name that is not a
// plain file name of the folder shows a message instead.
void DesignLabelTemplate(const QString& fileName, QWidget* parent = nullptr);
