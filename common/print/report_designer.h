#pragma once
// TReportDesigner ("RMDesigner"): the window that edits one report template. The page shows its bands
// one below the other; objects on a band are selected with a click, moved by dragging or with the
// arrow keys (0.5 mm; Shift+arrow resizes), resized by the corner handle, and edited in the property
// panel; new objects (text, line, rectangle, picture, barcode) are added to the chosen band; a
// variable or field double-clicked in the list becomes a text object showing it. Page setup (paper,
// orientation, margins) and band heights are in the panel too. Every change can be undone.
//
// A template file that does not exist opens as a new empty template of the given title and is saved
// under that file name. Labels use the same window with their own field list.
#include "common/print/report_template.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QUndoStack;

class TReportDesigner : public QDialog {
    Q_OBJECT
public:
    TReportDesigner(const QString& fileName, const QString& title, QWidget* parent = nullptr);
    ~TReportDesigner() override;

    // The names offered in the field list: variables as [name], each source's fields as [source.field].
    // `captions`: the Chinese caption of a field by its name, shown beside it.
    void SetFieldList(const QStringList& variables, const QStringList& sources, const QStringList& fields,
                      const QHash<QString, QString>& captions = {});

    const TReportTemplate& Template() const { return model_; }
    QString FileName() const { return fileName_; }
    bool IsNew() const { return isNew_; }
    bool Modified() const;
    // Writes the template to its file; false (with the message shown) when it cannot.
    bool Save();

    // The selection: band and object index (object -1: the band itself, band -1: nothing).
    int SelectedBand() const { return band_; }
    int SelectedObject() const { return object_; }
    void Select(int band, int object);

    // Edits, each one undoable.
    void AddObject(TObjectKind kind, const QString& text = QString());
    void DeleteSelected();
    void MoveSelected(double dx, double dy);
    void ResizeSelected(double dw, double dh);
    void Undo();
    void Redo();

    QGraphicsView* DesignView = nullptr;
    QListWidget* FieldList = nullptr;
    // Object properties
    QLabel* ObjectKindLabel = nullptr;
    QDoubleSpinBox* EditX = nullptr;
    QDoubleSpinBox* EditY = nullptr;
    QDoubleSpinBox* EditW = nullptr;
    QDoubleSpinBox* EditH = nullptr;
    QLineEdit* EditText = nullptr;
    QDoubleSpinBox* EditFontSize = nullptr;
    QCheckBox* CheckBold = nullptr;
    QComboBox* ComboAlign = nullptr;
    QCheckBox* CheckWrap = nullptr;
    QCheckBox* CheckFrame = nullptr;
    QComboBox* ComboSymbology = nullptr;
    QLineEdit* EditPicture = nullptr;
    QPushButton* ButtonPicture = nullptr;
    // Band and page
    QLabel* BandLabel = nullptr;
    QDoubleSpinBox* EditBandHeight = nullptr;
    QSpinBox* EditBandColumns = nullptr;      // detail band: rows side by side (labels)
    QDoubleSpinBox* EditBandColumnGap = nullptr;
    QComboBox* ComboPaper = nullptr;
    QDoubleSpinBox* EditPaperWidth = nullptr;
    QDoubleSpinBox* EditPaperHeight = nullptr;
    QCheckBox* CheckLandscape = nullptr;
    QDoubleSpinBox* EditMarginLeft = nullptr;
    QDoubleSpinBox* EditMarginTop = nullptr;
    QDoubleSpinBox* EditMarginRight = nullptr;
    QDoubleSpinBox* EditMarginBottom = nullptr;
    QLineEdit* EditTitle = nullptr;
    // Commands
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonUndo = nullptr;
    QPushButton* ButtonRedo = nullptr;
    QPushButton* ButtonAddText = nullptr;
    QPushButton* ButtonAddLine = nullptr;
    QPushButton* ButtonAddRect = nullptr;
    QPushButton* ButtonAddPicture = nullptr;
    QPushButton* ButtonAddBarcode = nullptr;
    QPushButton* ButtonDelete = nullptr;
    QPushButton* ButtonClose = nullptr;

    // Used by the page items: an object was dragged to a new place or size (mm).
    void ObjectDragged(int band, int object, const QRectF& rect);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class TSnapshot;
    void buildWindow();
    QWidget* buildPanel();
    // Applies a change to the model as one undo step.
    void change(const QString& what, const std::function<void(TReportTemplate&)>& edit);
    void setModel(const TReportTemplate& model);   // from undo / redo
    void rebuildScene();
    void showProperties();
    void propertyEdited();
    void pageEdited();
    TReportObject* selectedObject();
    int targetBand() const;          // where a new object goes
    double bandTop(int band) const;  // mm in the scene
    bool confirmClose();

    QString fileName_;
    bool isNew_ = false;
    TReportTemplate model_;
    QGraphicsScene* scene_ = nullptr;
    QUndoStack* undo_ = nullptr;
    int band_ = -1;
    int object_ = -1;
    bool updating_ = false;          // the panel is being filled: its signals change nothing
    bool closing_ = false;
};
