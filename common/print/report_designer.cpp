/*
 * A dialog for editing a report template: it shows the bands and their objects on a page in
 * millimetres, with a field list on the left and property boxes on the right. The template in
 * model_ is the single source; the scene and the boxes are rebuilt from it. User edits go through
 * change(), which applies them, records an undo step, redraws and restores the selection. band_
 * and object_ hold the selection as indices, with -1 for none. updating_ marks the times when the
 * code itself fills widgets, so their signals are not taken for user edits.
 */
#include "common/print/report_designer.h"

#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/messages.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QScreen>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCaptionHeight = 5;   // mm: the strip naming a band above it
// The view's zoom; the scene's unit is the mm, so a page 210 mm wide takes 672 pixels.
constexpr double kPixelsPerMm = 3.2;
constexpr double kStep = 0.5;          // mm moved or resized by an arrow key
constexpr double kHandle = 1.6;        // mm: the resize handle in an object's corner

QDoubleSpinBox* MmBox(QWidget* parent, const char* name, double max = 999)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, max);
    // Values are held to one decimal and within 0 to max, so 12.34 set from a template shows and
    // reads back as 12.3.
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

// Draws a text in a rectangle of mm at a size in points, on a painter whose unit is the mm.
void DrawMmText(QPainter* painter, const QRectF& rect, const QString& text, double points, bool bold, int flags,
                const QString& family)
{
    painter->save();
    // Font pixel sizes are whole numbers, too coarse when the unit is 1 mm. Drawing in tenths of a
    // mm keeps the size close: 10 points are 3.53 mm, which becomes 35 tenths instead of 4 mm.
    painter->scale(0.1, 0.1);
    QFont font(family);
    font.setBold(bold);
    font.setPixelSize(std::max(1, int(std::lround(points * 25.4 / 72.0 * 10))));
    painter->setFont(font);
    painter->drawText(QRectF(rect.x() * 10, rect.y() * 10, rect.width() * 10, rect.height() * 10), flags, text);
    painter->restore();
}

// A band's area on the page; a click on it selects the band.
class TBandItem : public QGraphicsRectItem {
public:
    TBandItem(const QRectF& rect, int band) : QGraphicsRectItem(rect), band_(band)
    {
        setFlag(ItemIsSelectable);
        setPen(QPen(QColor(0x9a, 0xb0, 0xd0), 0, Qt::DashLine));
        setBrush(Qt::white);
        // Data 0 is the band and data 1 the object index, -1 meaning the band itself. Select() and
        // the selectionChanged handler read these two values, and TObjectItem sets the same pair.
        setData(0, band);
        setData(1, -1);
    }
    int band() const { return band_; }

private:
    int band_;
};

// One object of a band: drawn as it will print (placeholders as written), moved by dragging and resized
// by its corner handle.
class TObjectItem : public QGraphicsRectItem {
public:
    // The rectangle starts at the item's own origin; rebuildScene() places the item on the page
    // with setPos(). The 0.5 mm minimum gives a flat line, whose height is 0, an area that can be
    // clicked. The object is copied, so the item does not depend on the model's vectors staying in
    // place.
    TObjectItem(TReportDesigner* designer, const TReportObject& object, int band, int index, const QString& folder,
                const QString& family)
        : QGraphicsRectItem(0, 0, std::max(object.w, 0.5), std::max(object.h, 0.5)), designer_(designer), object_(object),
          band_(band), index_(index), folder_(folder), family_(family)
    {
        setFlags(ItemIsSelectable | ItemIsMovable);
        setData(0, band);
        setData(1, index);
        setAcceptHoverEvents(true);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF r = rect();
        QPen pen(Qt::black, std::max(0.15, object_.lineWidth));
        painter->setPen(pen);
        switch (object_.kind) {
        case TObjectKind::Text: {
            const int h = object_.align == THAlign::Center ? Qt::AlignHCenter : object_.align == THAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
            DrawMmText(painter, r.adjusted(0.6, 0, -0.6, 0), object_.text, object_.fontSize, object_.bold,
                       h | (object_.vcenter ? Qt::AlignVCenter : Qt::AlignTop) | (object_.wordWrap ? Qt::TextWordWrap : 0),
                       object_.fontFamily.isEmpty() ? family_ : object_.fontFamily);
            break;
        }
        case TObjectKind::Line:
            // Only the longer side counts: an object 50 wide and 0 high is a horizontal line, one
            // 1 wide and 20 high a vertical one.
            if (object_.w >= object_.h) painter->drawLine(QPointF(0, 0), QPointF(object_.w, 0));
            else painter->drawLine(QPointF(0, 0), QPointF(0, object_.h));
            break;
        case TObjectKind::Rect:
            painter->drawRect(r);
            break;
        case TObjectKind::Picture: {
            QImage image;
            // Embedded picture data comes before the file name, and a file name is looked up in
            // the template's own folder.
            if (!object_.pictureData.isEmpty()) image.loadFromData(object_.pictureData);
            else if (!object_.picture.isEmpty()) image.load(QDir(folder_).filePath(object_.picture));
            if (image.isNull()) {
                painter->setPen(QPen(Qt::gray, 0, Qt::DashLine));
                painter->drawRect(r);
                DrawMmText(painter, r, QStringLiteral("图片\n%1").arg(object_.picture), 7, false, Qt::AlignCenter, family_);
            } else {
                // The picture keeps its proportions and is centred: a square image in a 22 by 14
                // mm object is drawn 14 by 14, starting 4 mm from the left.
                const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter->drawImage(QRectF(QPointF((r.width() - size.width()) / 2, (r.height() - size.height()) / 2), size), image);
            }
            break;
        }
        case TObjectKind::Barcode: {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::black);
            const double bars = r.height() * 0.7;
            // The bars are only a sketch of a barcode, spaced 1.1 mm apart with two widths chosen
            // from x; they do not encode the text, which is written below them.
            for (double x = 0.5; x < r.width() - 0.5; x += 1.1)
                painter->drawRect(QRectF(x, 0, std::fmod(x * 7, 3) < 1.5 ? 0.3 : 0.6, bars));
            painter->setPen(Qt::black);
            DrawMmText(painter, QRectF(0, bars, r.width(), r.height() - bars), object_.text, 6, false, Qt::AlignCenter, family_);
            break;
        }
        }
        // A Rect object has already drawn this outline as its own shape.
        if (object_.frame && object_.kind != TObjectKind::Rect) {
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
        }
        if (isSelected()) {
            painter->setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 0, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
            painter->setBrush(QColor(0x1e, 0x6f, 0xd9));
            painter->drawRect(QRectF(r.right() - kHandle, r.bottom() - kHandle, kHandle, kHandle));
        }
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        const QRectF r = rect();
        // Must be read before the base class handles the press, because that call selects the
        // item. So the first click on an object only selects or moves it, and the handle works
        // from the next press. The active corner is 2.4 mm, larger than the 1.6 mm drawn.
        resizing_ = isSelected() && event->pos().x() > r.right() - kHandle * 1.5 && event->pos().y() > r.bottom() - kHandle * 1.5;
        start_ = QRectF(pos(), r.size());
        QGraphicsRectItem::mousePressEvent(event);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override
    {
        // The base class is not called while resizing, since it would move the item as well. The
        // top left stays put and the size follows the mouse, down to 1 by 0.5 mm.
        if (resizing_) {
            prepareGeometryChange();
            setRect(QRectF(0, 0, std::max(1.0, event->pos().x()), std::max(0.5, event->pos().y())));
            return;
        }
        QGraphicsRectItem::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override
    {
        QGraphicsRectItem::mouseReleaseEvent(event);
        const QRectF now(pos(), rect().size());
        // A plain click leaves position and size as they were, so it creates no change.
        if (now == start_) return;
        // The scene is rebuilt by the change: not while this item is still handling its event.
        const int band = band_, index = index_;
        const QPointF delta = now.topLeft() - start_.topLeft();
        // The distance moved is rounded to half a mm, not the resulting position: an object at 2.3
        // dragged by 1.3 lands at 2.3 + 1.5 = 3.8. Width and height are rounded themselves.
        const QRectF moved(object_.x + std::round(delta.x() * 2) / 2, object_.y + std::round(delta.y() * 2) / 2,
                           std::round(now.width() * 2) / 2, std::round(now.height() * 2) / 2);
        TReportDesigner* designer = designer_;
        // The lambda holds copies and not this item, which will be deleted by the rebuild. With
        // the designer as context object, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, designer, [designer, band, index, moved] { designer->ObjectDragged(band, index, moved); });
    }

private:
    TReportDesigner* designer_;
    TReportObject object_;
    int band_, index_;
    QString folder_, family_;
    bool resizing_ = false;
    QRectF start_;
};

constexpr int kFieldCaptionRole = Qt::UserRole + 1;

// The field list: each field as it is written into a text, with its caption beside it in grey.
class TFieldCaptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString caption = index.data(kFieldCaptionRole).toString();
        if (caption.isEmpty()) return;
        // The caption starts after the field text plus three average characters; sizeHint() adds
        // the same gap, so the row is wide enough for both.
        const int after = option.fontMetrics.horizontalAdvance(index.data().toString()) + 3 * option.fontMetrics.averageCharWidth();
        const QRect room = option.rect.adjusted(after, 0, 0, 0);
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString caption = index.data(kFieldCaptionRole).toString();
        if (!caption.isEmpty()) size.rwidth() += 3 * option.fontMetrics.averageCharWidth() + option.fontMetrics.horizontalAdvance(caption);
        return size;
    }
};

// The paper sizes as the list shows them; the template keeps their names.
QString PaperCaption(const QString& paper)
{
    if (paper == QLatin1String("Letter")) return QStringLiteral("信纸（Letter）");
    if (paper == QLatin1String("Custom")) return QStringLiteral("自定义");
    // 0xD7 is the multiplication sign, which marks names made of a width and a height.
    if (paper.contains(QChar(0xD7))) return QStringLiteral("连续纸 ") + paper;   // 241×140
    return paper + QStringLiteral("纸");
}

} // namespace

// One undoable change: the whole template before and after it.
class TReportDesigner::TSnapshot : public QUndoCommand {
public:
    TSnapshot(TReportDesigner* designer, const QString& text, TReportTemplate before, TReportTemplate after)
        : QUndoCommand(text), designer_(designer), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { designer_->setModel(before_); }
    void redo() override
    {
        // QUndoStack::push() calls redo() at once, while change() has already edited the model and
        // goes on to redraw it. Only a redo after an undo has to put the later template back.
        if (first_) {
            first_ = false;   // the change is already in the model
            return;
        }
        designer_->setModel(after_);
    }

private:
    TReportDesigner* designer_;
    TReportTemplate before_, after_;
    bool first_ = true;
};

// The order matters: buildWindow() connects to undo_ and creates the scene and the boxes,
// rebuildScene() needs the model and the scene, and Select() fills the boxes last.
TReportDesigner::TReportDesigner(const QString& fileName, const QString& title, QWidget* parent)
    : QDialog(parent), fileName_(fileName)
{
    setObjectName(QStringLiteral("RMDesigner"));
    if (auto loaded = TReportTemplate::Load(fileName)) {
        model_ = std::move(*loaded);
    } else {
        // A missing (or unreadable) template: a new empty one of this kind, never another kind's layout.
        model_ = TReportTemplate::NewEmpty(title);
        isNew_ = true;
    }
    if (model_.title.isEmpty()) model_.title = title;
    setWindowTitle(QStringLiteral("报表设计 - %1%2").arg(model_.title, isNew_ ? QStringLiteral("（新建）") : QString()));
    undo_ = new QUndoStack(this);
    buildWindow();
    rebuildScene();
    Select(-1, -1);
}

TReportDesigner::~TReportDesigner()
{
    // The page is destroyed after the model: the selection it loses then must not reach the panel.
    if (scene_) disconnect(scene_, nullptr, this, nullptr);
}

void TReportDesigner::buildWindow()
{
    // Roomy where the screen allows, never larger than its work area less the window frame.
    QSize size(1180, 780);
    if (const QScreen* where = screen())
        size = size.boundedTo(where->availableGeometry().size() - QSize(16, 40));
    resize(size);
    scene_ = new QGraphicsScene(this);
    DesignView = Named(new QGraphicsView(scene_, this), "DesignView");
    DesignView->setBackgroundBrush(QColor(0xd8, 0xdc, 0xe2));
    DesignView->setRenderHint(QPainter::Antialiasing);
    DesignView->setDragMode(QGraphicsView::NoDrag);
    DesignView->scale(kPixelsPerMm, kPixelsPerMm);
    DesignView->installEventFilter(this);
    connect(scene_, &QGraphicsScene::selectionChanged, this, [this] {
        // rebuildScene() and Select() change the selection themselves and must not be answered
        // here.
        if (updating_) return;
        const auto items = scene_->selectedItems();
        // A click on empty space clears the scene's selection but keeps band_ and object_, so the
        // boxes still show the last choice and new objects still go to its band. With several
        // items selected, the first in the list counts.
        if (items.isEmpty()) return;
        band_ = items.front()->data(0).toInt();
        object_ = items.front()->data(1).toInt();
        showProperties();
    });

    FieldList = Named(new QListWidget(this), "FieldList");
    FieldList->setToolTip(QStringLiteral("双击插入到选中的带区"));
    FieldList->setItemDelegate(new TFieldCaptionDelegate(FieldList));
    // The item's text is the placeholder itself, so it goes into the new object unchanged; the
    // caption is kept apart in its own data role.
    connect(FieldList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { AddObject(TObjectKind::Text, item->text()); });
    auto* fieldsBox = new QGroupBox(QStringLiteral("变量和字段"), this);
    (new QVBoxLayout(fieldsBox))->addWidget(FieldList);

    ButtonSave = NewButton(this, QStringLiteral("保存(&S)"), "ButtonSave");
    ButtonUndo = NewButton(this, QStringLiteral("撤销(&Z)"), "ButtonUndo");
    ButtonRedo = NewButton(this, QStringLiteral("重做(&Y)"), "ButtonRedo");
    ButtonAddText = NewButton(this, QStringLiteral("文本"), "ButtonAddText");
    ButtonAddLine = NewButton(this, QStringLiteral("直线"), "ButtonAddLine");
    ButtonAddRect = NewButton(this, QStringLiteral("矩形"), "ButtonAddRect");
    ButtonAddPicture = NewButton(this, QStringLiteral("图片"), "ButtonAddPicture");
    ButtonAddBarcode = NewButton(this, QStringLiteral("条码"), "ButtonAddBarcode");
    ButtonDelete = NewButton(this, QStringLiteral("删除"), "ButtonDelete");
    ButtonClose = NewButton(this, QStringLiteral("关闭"), "ButtonClose");
    ButtonSave->setShortcut(QKeySequence::Save);
    ButtonUndo->setShortcut(QKeySequence::Undo);
    ButtonRedo->setShortcut(QKeySequence::Redo);
    connect(ButtonSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(ButtonUndo, &QPushButton::clicked, this, &TReportDesigner::Undo);
    connect(ButtonRedo, &QPushButton::clicked, this, &TReportDesigner::Redo);
    connect(ButtonAddText, &QPushButton::clicked, this, [this] { AddObject(TObjectKind::Text); });
    connect(ButtonAddLine, &QPushButton::clicked, this, [this] { AddObject(TObjectKind::Line); });
    connect(ButtonAddRect, &QPushButton::clicked, this, [this] { AddObject(TObjectKind::Rect); });
    connect(ButtonAddPicture, &QPushButton::clicked, this, [this] { AddObject(TObjectKind::Picture); });
    connect(ButtonAddBarcode, &QPushButton::clicked, this, [this] { AddObject(TObjectKind::Barcode); });
    connect(ButtonDelete, &QPushButton::clicked, this, &TReportDesigner::DeleteSelected);
    connect(ButtonClose, &QPushButton::clicked, this, &TReportDesigner::reject);
    connect(undo_, &QUndoStack::canUndoChanged, ButtonUndo, &QPushButton::setEnabled);
    connect(undo_, &QUndoStack::canRedoChanged, ButtonRedo, &QPushButton::setEnabled);
    // The stack's signals come only when the state changes, so the starting state is set by hand.
    ButtonUndo->setEnabled(false);
    ButtonRedo->setEnabled(false);

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {ButtonSave, ButtonUndo, ButtonRedo}) commands->addWidget(b);
    commands->addSpacing(16);
    commands->addWidget(new QLabel(QStringLiteral("添加："), this));
    for (QPushButton* b : {ButtonAddText, ButtonAddLine, ButtonAddRect, ButtonAddPicture, ButtonAddBarcode}) commands->addWidget(b);
    commands->addSpacing(16);
    commands->addWidget(ButtonDelete);
    commands->addStretch();
    commands->addWidget(ButtonClose);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(fieldsBox);
    splitter->addWidget(DesignView);
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(buildPanel());
    panelScroll->setWidgetResizable(true);
    splitter->addWidget(panelScroll);
    splitter->setSizes({190, 700, 290});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(splitter, 1);
}

QWidget* TReportDesigner::buildPanel()
{
    // Created without a parent; the scroll area takes ownership in setWidget().
    auto* panel = new QWidget;
    auto* objectBox = new QGroupBox(QStringLiteral("对象"), panel);
    auto* of = new QFormLayout(objectBox);
    ObjectKindLabel = Named(new QLabel(objectBox), "ObjectKindLabel");
    EditX = MmBox(objectBox, "EditX");
    EditY = MmBox(objectBox, "EditY");
    EditW = MmBox(objectBox, "EditW");
    EditH = MmBox(objectBox, "EditH");
    EditText = Named(new QLineEdit(objectBox), "EditText");
    EditFontSize = Named(new QDoubleSpinBox(objectBox), "EditFontSize");
    EditFontSize->setRange(4, 72);
    EditFontSize->setDecimals(1);
    EditFontSize->setKeyboardTracking(false);
    CheckBold = Named(new QCheckBox(QStringLiteral("粗体"), objectBox), "CheckBold");
    ComboAlign = Named(new QComboBox(objectBox), "ComboAlign");
    // The position in this list is converted to and from THAlign by a cast, so the entries must
    // stay in the order of its values.
    ComboAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    CheckWrap = Named(new QCheckBox(QStringLiteral("自动换行"), objectBox), "CheckWrap");
    CheckFrame = Named(new QCheckBox(QStringLiteral("边框"), objectBox), "CheckFrame");
    ComboSymbology = Named(new QComboBox(objectBox), "ComboSymbology");
    // These words are written to the template as they stand, so they are values and not captions
    // to translate.
    ComboSymbology->addItems({QStringLiteral("code128"), QStringLiteral("ean13"), QStringLiteral("code39"), QStringLiteral("qrcode")});
    EditPicture = Named(new QLineEdit(objectBox), "EditPicture");
    EditPicture->setPlaceholderText(QStringLiteral("报表文件夹中的图片，如 logo.png"));
    ButtonPicture = NewButton(objectBox, QStringLiteral("选择图片…"), "ButtonPicture");
    of->addRow(QStringLiteral("类型："), ObjectKindLabel);
    of->addRow(QStringLiteral("左："), EditX);
    of->addRow(QStringLiteral("上："), EditY);
    of->addRow(QStringLiteral("宽："), EditW);
    of->addRow(QStringLiteral("高："), EditH);
    of->addRow(QStringLiteral("内容："), EditText);
    of->addRow(QStringLiteral("字号："), EditFontSize);
    of->addRow(QString(), CheckBold);
    of->addRow(QStringLiteral("对齐："), ComboAlign);
    of->addRow(QString(), CheckWrap);
    of->addRow(QString(), CheckFrame);
    of->addRow(QStringLiteral("条码类型："), ComboSymbology);
    of->addRow(QStringLiteral("图片："), EditPicture);
    of->addRow(QString(), ButtonPicture);

    auto* bandBox = new QGroupBox(QStringLiteral("带区"), panel);
    auto* bf = new QFormLayout(bandBox);
    BandLabel = Named(new QLabel(bandBox), "BandLabel");
    EditBandHeight = MmBox(bandBox, "EditBandHeight", 300);
    bf->addRow(QStringLiteral("带区："), BandLabel);
    EditBandColumns = Named(new QSpinBox(bandBox), "EditBandColumns");
    EditBandColumns->setRange(1, 20);
    EditBandColumns->setKeyboardTracking(false);
    EditBandColumnGap = MmBox(bandBox, "EditBandColumnGap", 100);
    bf->addRow(QStringLiteral("高度："), EditBandHeight);
    bf->addRow(QStringLiteral("每行列数："), EditBandColumns);
    bf->addRow(QStringLiteral("列间距："), EditBandColumnGap);

    auto* pageBox = new QGroupBox(QStringLiteral("页面设置"), panel);
    auto* pf = new QFormLayout(pageBox);
    EditTitle = Named(new QLineEdit(pageBox), "EditTitle");
    ComboPaper = Named(new QComboBox(pageBox), "ComboPaper");
    // The caption is for display only; the paper's name travels as item data, which is what
    // SetPaper() receives and findData() looks up.
    for (const auto& [name, size] : TReportTemplate::PaperSizes()) ComboPaper->addItem(PaperCaption(name), name);
    EditPaperWidth = MmBox(pageBox, "EditPaperWidth", 2000);
    EditPaperHeight = MmBox(pageBox, "EditPaperHeight", 2000);
    CheckLandscape = Named(new QCheckBox(QStringLiteral("横向"), pageBox), "CheckLandscape");
    EditMarginLeft = MmBox(pageBox, "EditMarginLeft", 100);
    EditMarginTop = MmBox(pageBox, "EditMarginTop", 100);
    EditMarginRight = MmBox(pageBox, "EditMarginRight", 100);
    EditMarginBottom = MmBox(pageBox, "EditMarginBottom", 100);
    pf->addRow(QStringLiteral("报表名称："), EditTitle);
    pf->addRow(QStringLiteral("纸张："), ComboPaper);
    pf->addRow(QStringLiteral("纸宽："), EditPaperWidth);
    pf->addRow(QStringLiteral("纸高："), EditPaperHeight);
    pf->addRow(QString(), CheckLandscape);
    pf->addRow(QStringLiteral("左边距："), EditMarginLeft);
    pf->addRow(QStringLiteral("上边距："), EditMarginTop);
    pf->addRow(QStringLiteral("右边距："), EditMarginRight);
    pf->addRow(QStringLiteral("下边距："), EditMarginBottom);

    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(objectBox);
    layout->addWidget(bandBox);
    layout->addWidget(pageBox);
    layout->addStretch();

    // editingFinished also fires when a box loses focus without an edit; change() then finds the
    // template equal and records nothing.
    for (QDoubleSpinBox* box : {EditX, EditY, EditW, EditH, EditFontSize})
        connect(box, &QDoubleSpinBox::editingFinished, this, &TReportDesigner::propertyEdited);
    connect(EditText, &QLineEdit::editingFinished, this, &TReportDesigner::propertyEdited);
    connect(EditPicture, &QLineEdit::editingFinished, this, &TReportDesigner::propertyEdited);
    for (QCheckBox* box : {CheckBold, CheckWrap, CheckFrame})
        connect(box, &QCheckBox::toggled, this, &TReportDesigner::propertyEdited);
    for (QComboBox* box : {ComboAlign, ComboSymbology})
        connect(box, &QComboBox::currentIndexChanged, this, &TReportDesigner::propertyEdited);
    // One handler serves all three band boxes and reads them together. The values and the band
    // index are copied first, because change() ends by refilling the boxes.
    auto bandEdited = [this] {
        if (updating_ || band_ < 0) return;
        const double height = EditBandHeight->value();
        const int columns = EditBandColumns->value();
        const double gap = EditBandColumnGap->value();
        const int band = band_;
        change(QStringLiteral("带区"), [&](TReportTemplate& t) {
            TReportBand& b = t.bands[std::size_t(band)];
            b.height = height;
            // Columns and gap are disabled for the other kinds of band, so their stored values are
            // left alone.
            if (b.kind == TBandKind::Detail) {
                b.columns = columns;
                b.columnGap = gap;
            }
        });
    };
    connect(EditBandHeight, &QDoubleSpinBox::editingFinished, this, bandEdited);
    connect(EditBandColumns, &QSpinBox::editingFinished, this, bandEdited);
    connect(EditBandColumnGap, &QDoubleSpinBox::editingFinished, this, bandEdited);
    connect(ButtonPicture, &QPushButton::clicked, this, [this] {
        if (!selectedObject() || selectedObject()->kind != TObjectKind::Picture) return;
        QFileDialog dialog(this, QStringLiteral("选择图片"));
        dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
        dialog.setNameFilter(QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Cancelling leaves the object unchanged.
        if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        const QString file = dialog.selectedFiles().constFirst();
        QImage image(file);
        if (image.isNull()) {
            InfoBox(QStringLiteral("图片文件无法读取：%1").arg(file));
            return;
        }
        // The picture travels inside the template, so the layout never loses it.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const int band = band_, object = object_;
        // Data and file name are set in one step, so a single undo takes both back. The name shows
        // in the picture box, while the drawing uses the data.
        change(QStringLiteral("图片"), [&](TReportTemplate& t) {
            TReportObject& o = t.bands[std::size_t(band)].objects[std::size_t(object)];
            o.pictureData = png;
            o.picture = QFileInfo(file).fileName();
        });
    });
    connect(ComboPaper, &QComboBox::currentIndexChanged, this, [this] {
        // showProperties() sets this combo too; without the guard, showing a template would apply
        // its paper again as an edit.
        if (updating_) return;
        const QString paper = ComboPaper->currentData().toString();
        change(QStringLiteral("纸张"), [&](TReportTemplate& t) { t.SetPaper(paper); });
    });
    for (QDoubleSpinBox* box : {EditPaperWidth, EditPaperHeight, EditMarginLeft, EditMarginTop, EditMarginRight, EditMarginBottom})
        connect(box, &QDoubleSpinBox::editingFinished, this, &TReportDesigner::pageEdited);
    connect(CheckLandscape, &QCheckBox::toggled, this, &TReportDesigner::pageEdited);
    connect(EditTitle, &QLineEdit::editingFinished, this, &TReportDesigner::pageEdited);
    return panel;
}

// Fills the list with ready-made placeholders. A source "d" with the field "sl" gives "[d.sl]" and
// also "[sum(d.sl)]". Captions are looked up by the bare field name, so two sources with the same
// field share one.
void TReportDesigner::SetFieldList(const QStringList& variables, const QStringList& sources, const QStringList& fields,
                                   const QHash<QString, QString>& captions)
{
    FieldList->clear();
    const auto add = [this](const QString& text, const QString& caption) {
        auto* item = new QListWidgetItem(text, FieldList);
        if (caption.isEmpty()) return;
        item->setData(kFieldCaptionRole, caption);
        item->setData(Qt::AccessibleTextRole, text + QLatin1Char(' ') + caption);
        item->setToolTip(caption);
    };
    for (const QString& v : variables) add(QLatin1Char('[') + v + QLatin1Char(']'), QString());
    for (const QString& s : sources) {
        for (const QString& f : fields) add(QStringLiteral("[%1.%2]").arg(s, f), captions.value(f));
        // The sums of the document lines, for sources that have those fields (labels have none).
        const auto sumOf = [&](const char* field, const char* suffix) {
            // A field without a caption gets none for its sum either, rather than a bare suffix.
            const QString caption = captions.value(QLatin1String(field));
            return caption.isEmpty() ? QString() : caption + QString::fromUtf8(suffix);
        };
        if (fields.contains(QStringLiteral("sl"))) add(QStringLiteral("[sum(%1.sl)]").arg(s), sumOf("sl", "合计"));
        if (fields.contains(QStringLiteral("zje"))) {
            add(QStringLiteral("[sum(%1.zje)|0.00]").arg(s), sumOf("zje", "合计"));
            add(QStringLiteral("[sum(%1.zje)|upper]").arg(s), sumOf("zje", "合计（大写）"));
        }
    }
    const std::pair<const char*, const char*> specials[] = {{"[Line]", "行号"}, {"[Page]", "页码"}, {"[Pages]", "总页数"}};
    for (const auto& [special, caption] : specials) add(QString::fromLatin1(special), QString::fromUtf8(caption));
}

// Follows the undo stack's clean mark: undoing back to the last saved state counts as unmodified
// again, and a new template is unmodified until its first edit.
bool TReportDesigner::Modified() const { return !undo_->isClean(); }

bool TReportDesigner::Save()
{
    QString error;
    if (!model_.Save(fileName_, &error)) {
        // On failure the clean mark is not set, so the changes still count as unsaved, and the
        // false result makes confirmClose() keep the dialog open.
        ShowMessage(QStringLiteral("本地提示：\r") + error);
        return false;
    }
    undo_->setClean();
    isNew_ = false;
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(model_.title));
    return true;
}

// Returns the top of a band's area, below its caption strip. With a top margin of 10 and bands 20
// and 8 high, band 0 starts at 15 and band 1 at 10 + 25 + 5 = 40. The number of bands is accepted
// too and gives 53, one strip below the last band.
double TReportDesigner::bandTop(int band) const
{
    double y = model_.page.marginTop;
    for (int i = 0; i < band; ++i) y += kCaptionHeight + model_.bands[std::size_t(i)].height;
    return y + kCaptionHeight;
}

void TReportDesigner::rebuildScene()
{
    // clear() and setSelected() below emit selectionChanged; the flag keeps that from overwriting
    // band_ and object_, which this method reads to select the matching item again.
    updating_ = true;
    // Deletes every item, so no item pointer may be kept across a rebuild.
    scene_->clear();
    const TReportPage& page = model_.page;
    const double width = page.size().width();
    double height = bandTop(int(model_.bands.size())) + page.marginBottom;
    // The caption strips take room that the printed page does not have, so stacked bands can be
    // taller than the paper; the sheet then grows to hold them.
    height = std::max(height, page.size().height());
    auto* paper = scene_->addRect(QRectF(0, 0, width, height), QPen(Qt::gray, 0), QBrush(QColor(0xf7, 0xf7, 0xf7)));
    // Stacking from back to front: paper -2, caption strips -1, bands 0, objects 1. Objects thus
    // get the mouse before the band they lie on.
    paper->setZValue(-2);
    const QString folder = QFileInfo(fileName_).absolutePath();
    for (std::size_t b = 0; b < model_.bands.size(); ++b) {
        const TReportBand& band = model_.bands[b];
        const double top = bandTop(int(b));
        auto* caption = scene_->addRect(QRectF(page.marginLeft, top - kCaptionHeight, page.printableWidth(), kCaptionHeight - 0.3),
                                        Qt::NoPen, QBrush(QColor(0xe4, 0xea, 0xf4)));
        caption->setZValue(-1);
        auto* label = scene_->addSimpleText(BandKindCaption(band.kind) + (band.source.isEmpty() ? QString() : QStringLiteral("（%1）").arg(band.source)));
        // Scaled to the strip's height whatever the font, so that the band below does not cover it.
        const double room = kCaptionHeight - 1.0;
        label->setScale(room / std::max(1.0, label->boundingRect().height()));
        label->setPos(page.marginLeft + 1, top - kCaptionHeight + 0.35);
        // A band of height 0 still gets 0.5 mm, so that it can be clicked.
        auto* area = new TBandItem(QRectF(page.marginLeft, top, page.printableWidth(), std::max(0.5, band.height)), int(b));
        area->setZValue(0);
        scene_->addItem(area);
        if (band_ == int(b) && object_ < 0) area->setSelected(true);
        for (std::size_t o = 0; o < band.objects.size(); ++o) {
            auto* item = new TObjectItem(this, band.objects[o], int(b), int(o), folder, model_.fontFamily);
            item->setPos(page.marginLeft + band.objects[o].x, top + band.objects[o].y);
            item->setZValue(1);
            scene_->addItem(item);
            if (band_ == int(b) && object_ == int(o)) item->setSelected(true);
        }
    }
    scene_->setSceneRect(QRectF(-5, -5, width + 10, height + 10));
    updating_ = false;
}

// Accepts indices that may be out of date and brings them into range. After undoing the addition
// of object 3 in a band that now has three, the object becomes -1 and the band stays selected. An
// unknown band clears both.
void TReportDesigner::Select(int band, int object)
{
    if (band < 0 || band >= int(model_.bands.size())) band = -1;
    if (band < 0 || object >= int(model_.bands[std::size_t(band)].objects.size())) object = -1;
    band_ = band;
    object_ = object;
    updating_ = true;
    // Paper, strips and labels carry no data, which would read as 0 and 0, the first object of the
    // first band; the selectable flag leaves them out.
    for (QGraphicsItem* item : scene_->items())
        if (item->flags() & QGraphicsItem::ItemIsSelectable)
            item->setSelected(item->data(0).toInt() == band_ && item->data(1).toInt() == object_ && band_ >= 0);
    updating_ = false;
    showProperties();
}

// The pointer leads into model_ and is valid only until the template changes. Callers that edit
// therefore copy the indices and look the object up again inside change(). The indices themselves
// are kept in range by Select().
TReportObject* TReportDesigner::selectedObject()
{
    if (band_ < 0 || object_ < 0) return nullptr;
    return &model_.bands[std::size_t(band_)].objects[std::size_t(object_)];
}

void TReportDesigner::showProperties()
{
    // setChecked() and setCurrentIndex() emit signals connected to the edit handlers. Without the
    // flag, the first of them would write half-filled boxes back into the object.
    updating_ = true;
    const TReportObject* o = selectedObject();
    for (QWidget* w : std::initializer_list<QWidget*>{EditX, EditY, EditW, EditH, EditText, EditFontSize, CheckBold, ComboAlign,
                                                      CheckWrap, CheckFrame, ComboSymbology, EditPicture, ButtonPicture})
        w->setEnabled(o != nullptr);
    ObjectKindLabel->setText(o ? ObjectKindCaption(o->kind) : QStringLiteral("（未选择）"));
    if (o) {
        EditX->setValue(o->x);
        EditY->setValue(o->y);
        EditW->setValue(o->w);
        EditH->setValue(o->h);
        EditText->setText(o->text);
        EditFontSize->setValue(o->fontSize);
        CheckBold->setChecked(o->bold);
        ComboAlign->setCurrentIndex(int(o->align));
        CheckWrap->setChecked(o->wordWrap);
        CheckFrame->setChecked(o->frame);
        ComboSymbology->setCurrentText(o->symbology);
        EditPicture->setText(o->picture);
        const bool text = o->kind == TObjectKind::Text;
        EditText->setEnabled(text || o->kind == TObjectKind::Barcode);
        // The boxes enabled here match the fields propertyEdited() writes for each kind, so the
        // two lists have to change together.
        for (QWidget* w : std::initializer_list<QWidget*>{EditFontSize, CheckBold, ComboAlign, CheckWrap}) w->setEnabled(text);
        ComboSymbology->setEnabled(o->kind == TObjectKind::Barcode);
        EditPicture->setEnabled(o->kind == TObjectKind::Picture);
        ButtonPicture->setEnabled(o->kind == TObjectKind::Picture);
    }
    // Selecting an object also shows its band, since band_ is set in both cases.
    const int band = band_ >= 0 ? band_ : -1;
    BandLabel->setText(band >= 0 ? BandKindCaption(model_.bands[std::size_t(band)].kind) : QStringLiteral("（未选择）"));
    EditBandHeight->setEnabled(band >= 0);
    const bool detail = band >= 0 && model_.bands[std::size_t(band)].kind == TBandKind::Detail;
    EditBandColumns->setEnabled(detail);
    EditBandColumnGap->setEnabled(detail);
    if (band >= 0) {
        const TReportBand& b = model_.bands[std::size_t(band)];
        EditBandHeight->setValue(b.height);
        EditBandColumns->setValue(b.columns);
        EditBandColumnGap->setValue(b.columnGap);
    }
    EditTitle->setText(model_.title);
    // A paper name that is not in the list gives index -1 and leaves the combo empty.
    ComboPaper->setCurrentIndex(ComboPaper->findData(model_.page.paper));
    EditPaperWidth->setValue(model_.page.width);
    EditPaperHeight->setValue(model_.page.height);
    CheckLandscape->setChecked(model_.page.landscape);
    EditMarginLeft->setValue(model_.page.marginLeft);
    EditMarginTop->setValue(model_.page.marginTop);
    EditMarginRight->setValue(model_.page.marginRight);
    EditMarginBottom->setValue(model_.page.marginBottom);
    ButtonDelete->setEnabled(o != nullptr);
    updating_ = false;
}

// The way for all edits made by the user. The template is copied, edited in place and compared; if
// nothing differs, there is no undo step and no redraw. The edit may add or remove objects,
// because Select() checks the indices afterwards.
void TReportDesigner::change(const QString& what, const std::function<void(TReportTemplate&)>& edit)
{
    TReportTemplate before = model_;
    edit(model_);
    if (model_ == before) return;
    // The first redo(), called inside push(), does nothing, so the redraw has to follow here.
    // Pushing also drops the steps that had been undone.
    undo_->push(new TSnapshot(this, what, std::move(before), model_));
    rebuildScene();
    Select(band_, object_);
}

// Used by undo and redo: it replaces the template without recording a step, and keeps the
// selection as far as it still exists.
void TReportDesigner::setModel(const TReportTemplate& model)
{
    model_ = model;
    rebuildScene();
    Select(band_, object_);
}

void TReportDesigner::propertyEdited()
{
    // Reached from every object box, so one edit reads them all; the boxes were filled from the
    // object before, and unchanged ones bring back what they showed.
    if (updating_ || !selectedObject()) return;
    const int band = band_, object = object_;
    const TReportObject current = *selectedObject();
    TReportObject o = current;
    o.x = EditX->value();
    o.y = EditY->value();
    o.w = EditW->value();
    o.h = EditH->value();
    // Fields the kind does not use are left as they are in the copy, whatever their disabled boxes
    // show.
    if (o.kind == TObjectKind::Text || o.kind == TObjectKind::Barcode) o.text = EditText->text();
    if (o.kind == TObjectKind::Text) {
        o.fontSize = EditFontSize->value();
        o.bold = CheckBold->isChecked();
        // The combo gives -1 when nothing is chosen; that counts as the first alignment.
        o.align = static_cast<THAlign>(std::max(0, ComboAlign->currentIndex()));
        o.wordWrap = CheckWrap->isChecked();
    }
    o.frame = CheckFrame->isChecked();
    if (o.kind == TObjectKind::Barcode) o.symbology = ComboSymbology->currentText();
    // Compared first, so that editing the position or the frame of an embedded picture does not
    // throw its data away.
    if (o.kind == TObjectKind::Picture && EditPicture->text() != current.picture) {
        o.picture = EditPicture->text().trimmed();
        o.pictureData.clear();   // a file named by hand replaces an embedded picture
    }
    change(QStringLiteral("属性"), [&](TReportTemplate& t) { t.bands[std::size_t(band)].objects[std::size_t(object)] = o; });
}

void TReportDesigner::pageEdited()
{
    if (updating_) return;
    TReportPage page = model_.page;
    // Typing a width or height makes the paper "Custom"; changing only the margins or the
    // orientation keeps its name.
    const bool sizeChanged = EditPaperWidth->value() != page.width || EditPaperHeight->value() != page.height;
    page.width = EditPaperWidth->value();
    page.height = EditPaperHeight->value();
    if (sizeChanged) page.paper = QStringLiteral("Custom");
    page.landscape = CheckLandscape->isChecked();
    page.marginLeft = EditMarginLeft->value();
    page.marginTop = EditMarginTop->value();
    page.marginRight = EditMarginRight->value();
    page.marginBottom = EditMarginBottom->value();
    // More than 10 mm must remain in both directions. Otherwise the edit is dropped as a whole,
    // and showProperties() puts the stored values back in the boxes.
    if (page.printableWidth() <= 10 || page.printableHeight() <= 10) {
        InfoBox(QStringLiteral("页边距太大，纸张上没有可打印的地方！"));
        showProperties();
        return;
    }
    const QString title = EditTitle->text().trimmed();
    change(QStringLiteral("页面设置"), [&](TReportTemplate& t) {
        t.page = page;
        // A title of spaces only, or none, keeps the former one.
        if (!title.isEmpty()) t.title = title;
    });
}

// Chooses where a new object goes: the selected band, else the first Title band, else the first
// band, or -1 if the template has no bands.
int TReportDesigner::targetBand() const
{
    if (band_ >= 0) return band_;
    for (std::size_t i = 0; i < model_.bands.size(); ++i)
        if (model_.bands[i].kind == TBandKind::Title) return int(i);
    return model_.bands.empty() ? -1 : 0;
}

void TReportDesigner::AddObject(TObjectKind kind, const QString& text)
{
    int band = targetBand();
    if (band < 0) {
        // Reached only when the template has no bands, so the new one is band 0. It is an undo
        // step of its own, apart from the object added next.
        change(QStringLiteral("带区"), [](TReportTemplate& t) { t.bands.push_back({TBandKind::Title, 20, {}, 1, 0, {}}); });
        band = 0;
    }
    TReportObject o;
    o.kind = kind;
    o.x = 2;
    o.y = 1;
    switch (kind) {
    case TObjectKind::Text:
        o.text = text.isEmpty() ? QStringLiteral("文本") : text;
        o.w = 40;
        o.h = 6;
        break;
    case TObjectKind::Line:
        o.w = 50;
        o.h = 0;
        o.lineWidth = 0.3;
        break;
    case TObjectKind::Rect:
        o.w = 40;
        o.h = 10;
        break;
    case TObjectKind::Picture:
        o.w = 22;
        o.h = 14;
        o.picture = QStringLiteral("logo.png");
        break;
    case TObjectKind::Barcode:
        o.text = text.isEmpty() ? QStringLiteral("[单号]") : text;
        o.w = 46;
        o.h = 14;
        break;
    }
    const double bandHeight = model_.bands[std::size_t(band)].height;
    // Cuts the object to the band's height below its offset of 1 mm: a picture 14 high in a band
    // of 8 becomes 7. In a band of 1 mm or less the height is 0.
    o.h = std::min(o.h, std::max(0.0, bandHeight - o.y));
    int index = 0;
    change(QStringLiteral("添加%1").arg(ObjectKindCaption(kind)), [&](TReportTemplate& t) {
        auto& objects = t.bands[std::size_t(band)].objects;
        objects.push_back(o);
        index = int(objects.size()) - 1;
    });
    // change() restores the earlier selection, so the new object is selected afterwards, with the
    // index noted inside the edit.
    Select(band, index);
}

void TReportDesigner::DeleteSelected()
{
    if (!selectedObject()) return;
    const int band = band_, object = object_;
    change(QStringLiteral("删除"), [&](TReportTemplate& t) {
        auto& objects = t.bands[std::size_t(band)].objects;
        objects.erase(objects.begin() + object);
    });
    // After the erase, the old index may point at the object that followed; selecting only the
    // band keeps a second Delete from removing that one too.
    Select(band, -1);
}

void TReportDesigner::MoveSelected(double dx, double dy)
{
    TReportObject* o = selectedObject();
    if (!o) return;
    const int band = band_, object = object_;
    // Limits the top left corner, not the whole object: with a printable width of 190 and a band
    // 20 high, x goes up to 189 and y up to 19.5, so part of the object stays within reach. At the
    // limit nothing changes and no undo step is made.
    const double maxX = model_.page.printableWidth() - 1;
    const double maxY = std::max(0.0, model_.bands[std::size_t(band)].height - 0.5);
    change(QStringLiteral("移动"), [&](TReportTemplate& t) {
        TReportObject& m = t.bands[std::size_t(band)].objects[std::size_t(object)];
        m.x = std::clamp(m.x + dx, 0.0, maxX);
        m.y = std::clamp(m.y + dy, 0.0, maxY);
    });
}

void TReportDesigner::ResizeSelected(double dw, double dh)
{
    if (!selectedObject()) return;
    const int band = band_, object = object_;
    change(QStringLiteral("大小"), [&](TReportTemplate& t) {
        TReportObject& m = t.bands[std::size_t(band)].objects[std::size_t(object)];
        m.w = std::max(1.0, m.w + dw);
        // The height may go down to 0, as a horizontal line has none; the width stays at 1 mm or
        // more.
        m.h = std::max(0.0, m.h + dh);
    });
}

void TReportDesigner::ObjectDragged(int band, int object, const QRectF& rect)
{
    // The call comes from a timer after the mouse event, so the template may have changed since;
    // indices that no longer fit are ignored.
    if (band < 0 || band >= int(model_.bands.size()) || object < 0 || object >= int(model_.bands[std::size_t(band)].objects.size()))
        return;
    // Set before the edit so that change() selects the dragged object when it redraws.
    band_ = band;
    object_ = object;
    const double maxX = model_.page.printableWidth() - 1;
    const double maxY = std::max(0.0, model_.bands[std::size_t(band)].height - 0.5);
    change(QStringLiteral("移动"), [&](TReportTemplate& t) {
        TReportObject& m = t.bands[std::size_t(band)].objects[std::size_t(object)];
        m.x = std::clamp(rect.x(), 0.0, maxX);
        m.y = std::clamp(rect.y(), 0.0, maxY);
        // A flat line is shown 0.5 mm high so it can be grabbed, and a drag reports that height.
        // Taking it over would give the line a height of 0.5, so the stored one is kept unless the
        // line was pulled higher.
        if (m.kind != TObjectKind::Line || rect.height() > 0.5) m.h = std::max(0.0, rect.height());
        m.w = std::max(1.0, rect.width());
    });
}

void TReportDesigner::Undo() { undo_->undo(); }
void TReportDesigner::Redo() { undo_->redo(); }

void TReportDesigner::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // With Shift the same arrows resize: right widens by 0.5 mm and up lowers the height by 0.5
    // mm. Every key press is a separate undo step.
    auto step = [&](double dx, double dy) { shift ? ResizeSelected(dx, dy) : MoveSelected(dx, dy); };
    switch (event->key()) {
    case Qt::Key_Left: step(-kStep, 0); return;
    case Qt::Key_Right: step(kStep, 0); return;
    case Qt::Key_Up: step(0, -kStep); return;
    case Qt::Key_Down: step(0, kStep); return;
    case Qt::Key_Delete: DeleteSelected(); return;
    // Other keys keep the dialog's own behaviour, such as Escape, which ends in reject() and its
    // question about unsaved changes.
    default: QDialog::keyPressEvent(event);
    }
}

// The page view would scroll with the arrow keys: while an object is selected they move it instead.
bool TReportDesigner::eventFilter(QObject* watched, QEvent* event)
{
    // Applies only while an object is selected; with just a band selected the arrows still scroll
    // the view.
    if (watched == DesignView && event->type() == QEvent::KeyPress && selectedObject()) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Delete:
            keyPressEvent(key);
            // Returning true keeps the key from the view, which would otherwise scroll as well.
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TReportDesigner::confirmClose()
{
    if (!Modified()) return true;
    TMessageRequest ask;
    ask.title = QStringLiteral("系统提示");
    ask.text = QStringLiteral("报表模板“%1”已经修改，是否保存？").arg(model_.title);
    ask.icon = QMessageBox::Question;
    ask.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    ask.defaultButton = QMessageBox::Yes;
    switch (ShowMessageBox(ask)) {
    // Yes closes only if saving worked; after a failed save the dialog stays open with the
    // changes.
    case QMessageBox::Yes: return Save();
    case QMessageBox::No: return true;
    default: return false;
    }
}

void TReportDesigner::reject()
{
    // QDialog::closeEvent() calls reject() on a visible dialog, so one closing can pass through
    // both methods. closing_ is set before the base call, and the question is asked once.
    if (closing_ || confirmClose()) {
        closing_ = true;
        QDialog::reject();
    }
}

void TReportDesigner::closeEvent(QCloseEvent* event)
{
    if (closing_ || confirmClose()) {
        closing_ = true;
        event->accept();
        QDialog::closeEvent(event);
    } else {
        // Ignoring the event keeps the window open when the user cancels or saving fails.
        event->ignore();
    }
}
