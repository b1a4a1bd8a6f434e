// The template designer, driven as a person would: click an object, move it with the keys or the
// mouse, edit its properties, change the paper, add the logo, undo, save; the saved template then
// renders with the change.
#include "report_test_data.h"

#include "common/print/report_designer.h"
#include "common/ui/controls.h"
#include "common/ui/dialogs.h"
#include "common/ui/ui_test_handler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// Works on a private copy of the shipped xsd template in a temporary folder, so a test can save
// freely while the shipped file stays as it was for comparison. The helpers find an object on
// screen, measure where a word landed in a PDF and supply the data to print.
class ReportDesigner : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUiTestMode(true);
        file = dir.filePath(QStringLiteral("xsd.dkr"));
        QFile::copy(ShippedReportFolder() + QStringLiteral("/xsd.dkr"), file);
        // QFile::copy carries the source's permissions over, so a copy from a read-only source
        // tree could not be saved without this.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // The on-screen position of an object, for a click.
    static QPoint ObjectPoint(TReportDesigner& d, int band, int object)
    {
        // Items carry their band in data(0) and their object index in data(1). An unset value
        // reads as 0, so an untagged item would pass for object 0 of band 0; asking for a movable
        // item as well rules out fixed decoration.
        for (QGraphicsItem* item : d.DesignView->scene()->items())
            if (item->data(0).toInt() == band && item->data(1).toInt() == object && (item->flags() & QGraphicsItem::ItemIsMovable))
                return d.DesignView->mapFromScene(item->sceneBoundingRect().center());
        // ADD_FAILURE marks the test as failed but does not stop it; the caller then goes on with
        // the point 0,0.
        ADD_FAILURE() << "no item " << band << "/" << object;
        return {};
    }

    // The left edge (points) of a word on page 1 of a PDF.
    static double WordLeft(const QString& pdf, const QString& word)
    {
        // With -bbox pdftotext writes a word element for each word, its edges in points; the
        // closing "-" sends this to standard output.
        const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                                   QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
        // The word is escaped because it goes into the pattern as text, and it must fill the whole
        // element: a longer word containing it does not match.
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1</word>").arg(QRegularExpression::escape(word)));
        const auto m = re.match(html);
        // -1 stands for "not found", including the case where pdftotext gave no output at all.
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }

    // One variable and three lines, enough to render the sale slip. The line table is a local that
    // is gone at the return, so the returned data has to stand without it.
    static TReportData Data()
    {
        TReportData data;
        data.SetVariable(QStringLiteral("单号"), QStringLiteral("XS1"));
        TClientDataSet lines;
        FillLines(lines, 3);
        data.Bind(QStringLiteral("DataSet1"), lines);
        return data;
    }

    // Deleted with its contents when the fixture goes; a new fixture is built for each test, so
    // saved changes do not carry over to the next one.
    QTemporaryDir dir;
    QString file;
};

// The caption "销售单" is object 2 of the title band.
constexpr int kTitleBand = 0;
// Counted from 0, as in the template's object list and in SelectedObject().
constexpr int kCaption = 2;

} // namespace

// The same edit is checked in three places: the designer's edit boxes while it is open, the
// template reloaded from disk, and the position of the word in a PDF. The first template and PDF
// are taken before the designer opens, because saving overwrites the file.
TEST_F(ReportDesigner, MovesAnObjectWithTheKeysAndSavesWhatThenRendersMoved)
{
    const TReportTemplate before = *TReportTemplate::Load(file);
    const QString pdfBefore = dir.filePath(QStringLiteral("before.pdf"));
    ASSERT_TRUE(TReportRenderer(before, Data()).ExportPdf(pdfBefore));

    // The script is set up ahead of ShowModal, since the statements after that call already count
    // on the window having been worked and the file saved.
    TScriptedUiHandler ui;
    ui.onDialog(QStringLiteral("RMDesigner"), [](QDialog* dialog) {
        auto& d = static_cast<TReportDesigner&>(*dialog);
        // A graphics view takes its mouse events through the viewport, and ObjectPoint answers in
        // viewport coordinates.
        QTest::mouseClick(d.DesignView->viewport(), Qt::LeftButton, {}, ObjectPoint(d, kTitleBand, kCaption));
        EXPECT_EQ(d.SelectedBand(), kTitleBand);
        EXPECT_EQ(d.SelectedObject(), kCaption);
        EXPECT_EQ(d.EditText->text(), QStringLiteral("销售单"));
        d.DesignView->setFocus();
        for (int i = 0; i < 10; ++i) QTest::keyClick(d.DesignView, Qt::Key_Right);   // 10 × 0.5 mm
        QTest::keyClick(d.DesignView, Qt::Key_Down);
        // 30 is the caption's x in the shipped file, plus 10 steps of 0.5 mm. Moving the caption
        // in that layout means changing this number; the checks after the reload compare with the
        // old template instead.
        EXPECT_DOUBLE_EQ(d.EditX->value(), 30 + 5);
        const double width = d.EditW->value();
        // With Shift the arrows change the size and not the place: 4 × 0.5 mm comes off the width,
        // while x keeps the 5 mm gained before, as the reloaded template confirms.
        for (int i = 0; i < 4; ++i) QTest::keyClick(d.DesignView, Qt::Key_Left, Qt::ShiftModifier);   // narrower by 2 mm
        EXPECT_DOUBLE_EQ(d.EditW->value(), width - 2);
        QTest::keyClick(d.ButtonSave, Qt::Key_Space);
        EXPECT_FALSE(d.Modified());
        // Escape closes the window. The save has just cleared Modified(), so no question about
        // unsaved changes is scripted here.
        QTest::keyClick(d.DesignView, Qt::Key_Escape);
    });
    TReportDesigner designer(file, QStringLiteral("销售单"));
    ShowModal(designer);
    EXPECT_TRUE(ui.done());

    const TReportTemplate after = *TReportTemplate::Load(file);
    const TReportObject& moved = after.bands[kTitleBand].objects[kCaption];
    EXPECT_DOUBLE_EQ(moved.x, before.bands[kTitleBand].objects[kCaption].x + 5);
    EXPECT_DOUBLE_EQ(moved.y, before.bands[kTitleBand].objects[kCaption].y + 0.5);
    EXPECT_DOUBLE_EQ(moved.w, before.bands[kTitleBand].objects[kCaption].w - 2);
    const QString pdfAfter = dir.filePath(QStringLiteral("after.pdf"));
    ASSERT_TRUE(TReportRenderer(after, Data()).ExportPdf(pdfAfter));
    // xMin is in points, so 4 mm come to about 11.34, and the tolerance of half a point is some
    // 0.18 mm. If the word were missing from both files the shift would be 0 and the check would
    // still fail.
    const double shift = WordLeft(pdfAfter, QStringLiteral("销售单")) - WordLeft(pdfBefore, QStringLiteral("销售单"));
    // 5 mm further right, less the 1 mm the narrower centred box takes back.
    EXPECT_NEAR(shift, 4 * 72 / 25.4, 0.5);
}

// Four changes are made in turn (caption, paper, picture object, picture data), three are undone
// and one is redone. What is saved must therefore hold the new caption and the A5 paper but not
// the logo.
TEST_F(ReportDesigner, EditsTitlePaperAndLogoAndUndoesStepByStep)
{
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString logoFile = dir.filePath(QStringLiteral("company.png"));
    ASSERT_TRUE(logo.save(logoFile));

    TScriptedUiHandler ui;
    ui.onDialog(QStringLiteral("RMDesigner"), [&](QDialog* dialog) {
        auto& d = static_cast<TReportDesigner&>(*dialog);
        QTest::mouseClick(d.DesignView->viewport(), Qt::LeftButton, {}, ObjectPoint(d, kTitleBand, kCaption));
        // Selecting the old caption first makes the typed text replace it instead of joining it.
        d.EditText->selectAll();
        TypeText(d.EditText, QStringLiteral("销售出库单"));
        // Return ends the edit; the template is expected to hold the new text from here on.
        QTest::keyClick(d.EditText, Qt::Key_Return);
        EXPECT_EQ(d.Template().bands[kTitleBand].objects[kCaption].text, QStringLiteral("销售出库单"));

        // Looked up by the item's data, not by the text shown. A5 is 148 × 210 mm, and the page
        // and the height box must both follow the choice.
        d.ComboPaper->setCurrentIndex(d.ComboPaper->findData(QStringLiteral("A5")));
        EXPECT_DOUBLE_EQ(d.Template().page.width, 148);
        EXPECT_DOUBLE_EQ(d.EditPaperHeight->value(), 210);

        // Counted beforehand, so that adding the picture (one more) and undoing it (back to this
        // number) are both measured against it.
        const std::size_t objects = d.Template().bands[kTitleBand].objects.size();
        // -1 selects the band itself with no object in it; the new picture is then expected in
        // this band.
        d.Select(kTitleBand, -1);
        d.ButtonAddPicture->click();
        ASSERT_EQ(d.Template().bands[kTitleBand].objects.size(), objects + 1);
        // The click returns after the file dialog has been answered, so the next line can look at
        // the picture data straight away. The object just added is the last in its band.
        d.ButtonPicture->click();   // the file dialog below
        EXPECT_FALSE(d.Template().bands[kTitleBand].objects.back().pictureData.isEmpty());

        // Undo the logo's picture, the logo, the paper; redo the paper.
        for (int i = 0; i < 3; ++i) d.ButtonUndo->click();
        // The steps come off in reverse order: picture data, picture object, then paper, which
        // puts the width back from 148 to 210. The caption was edited earlier and is untouched by
        // the three undos.
        EXPECT_EQ(d.Template().bands[kTitleBand].objects.size(), objects);
        EXPECT_DOUBLE_EQ(d.Template().page.width, 210);
        d.ButtonRedo->click();
        EXPECT_DOUBLE_EQ(d.Template().page.width, 148);
        // Redo has to bring back the choice in the panel too, not just the page size in the
        // template.
        EXPECT_EQ(d.ComboPaper->currentData().toString(), QStringLiteral("A5"));
        // Saving before closing leaves nothing to ask about on the way out.
        d.ButtonSave->click();
        d.ButtonClose->click();
    });
    // This dialog opens from within the steps above, so its script must also be in place before
    // ShowModal runs.
    ui.onDialog(QStringLiteral("OpenPictureDialog"), [&](QDialog* dialog) {
        auto* files = static_cast<QFileDialog*>(dialog);
        files->selectFile(logoFile);
        // QFileDialog declares accept() protected; calling the slot by name through the
        // meta-object gets round that.
        QMetaObject::invokeMethod(files, "accept");
    });
    TReportDesigner designer(file, QStringLiteral("销售单"));
    // Variables, data sets and fields are given apart; the field list offers them as placeholders
    // such as [DataSet1.P_ID].
    designer.SetFieldList({QStringLiteral("单号")}, {QStringLiteral("DataSet1")}, {QStringLiteral("P_ID")});
    ShowModal(designer);
    EXPECT_TRUE(ui.done());

    const TReportTemplate saved = *TReportTemplate::Load(file);
    EXPECT_EQ(saved.page.paper, QStringLiteral("A5"));
    EXPECT_EQ(saved.bands[kTitleBand].objects[kCaption].text, QStringLiteral("销售出库单"));
    const QString pdf = dir.filePath(QStringLiteral("a5.pdf"));
    ASSERT_TRUE(TReportRenderer(saved, Data()).ExportPdf(pdf));
    // pdfinfo adds a paper name when it recognises the page size, so "(A5)" shows that the paper
    // reached the PDF and not just the template.
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("(A5)")));
    EXPECT_TRUE(PdfPageText(pdf, 1).contains(QStringLiteral("销售出库单")));
}

// Drives the designer directly, without a modal loop: adds a field, drags it, deletes it again,
// then closes without saving.
TEST_F(ReportDesigner, AddsFieldsFromTheListDeletesAndDragsWithTheMouse)
{
    TReportDesigner d(file, QStringLiteral("销售单"));
    d.SetFieldList({QStringLiteral("单号")}, {QStringLiteral("DataSet1")}, {QStringLiteral("P_ID")});
    d.resize(1100, 760);
    d.show();
    // The drag below depends on the window's final layout and scale, so it waits until the window
    // is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Takes a screenshot when the variable names a folder and is skipped otherwise. The selection
    // it makes is replaced just below.
    if (const QString shots = qEnvironmentVariable("DK_REPORT_SHOTS"); !shots.isEmpty()) {
        d.Select(0, kCaption);
        d.grab().save(shots + QStringLiteral("/designer.png"));
    }
    const int detail = 2;   // column header 1, detail 2 in the shipped layout
    d.Select(detail, -1);
    // value(0) gives a null pointer for an empty result, which the assertion can report; indexing
    // an empty list would not be allowed.
    QListWidgetItem* field = d.FieldList->findItems(QStringLiteral("[DataSet1.P_ID]"), Qt::MatchExactly).value(0);
    ASSERT_NE(field, nullptr);
    // Emits the list's signal directly, which stands in for a real double-click on the entry.
    d.FieldList->itemDoubleClicked(field);
    const auto& objects = d.Template().bands[detail].objects;
    EXPECT_EQ(objects.back().text, QStringLiteral("[DataSet1.P_ID]"));
    // The index of the new object, which is also the number of objects the band had before it was
    // added.
    const int added = int(objects.size()) - 1;
    EXPECT_EQ(d.SelectedObject(), added);

    // Drag the new object 10 mm to the right.
    const QPoint from = ObjectPoint(d, detail, added);
    // m11() is the view's horizontal scale, pixels per scene unit, and a scene unit is a
    // millimetre here. Cutting to whole pixels loses less than one pixel.
    const QPoint to = from + QPoint(int(10 * d.DesignView->transform().m11()), 0);
    QTest::mousePress(d.DesignView->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(d.DesignView->viewport(), from + QPoint(5, 0));
    QTest::mouseMove(d.DesignView->viewport(), to);
    QTest::mouseRelease(d.DesignView->viewport(), Qt::LeftButton, {}, to);
    // The object starts at x = 2, so a larger value means that the drag has arrived in the
    // template. 2 + 10 mm gives the 12 checked next, with some room for whole pixels.
    ASSERT_TRUE(WaitUntil([&] { return d.Template().bands[detail].objects[std::size_t(added)].x > 2; }, 2000));
    EXPECT_NEAR(d.Template().bands[detail].objects[std::size_t(added)].x, 12, 0.6);

    d.DesignView->setFocus();
    QTest::keyClick(d.DesignView, Qt::Key_Delete);
    // One object fewer puts the band back to its old count, which is the number in added.
    EXPECT_EQ(int(d.Template().bands[detail].objects.size()), added);
    // Although the added object is gone again, the template still counts as changed; the question
    // on closing depends on this.
    EXPECT_TRUE(d.Modified());

    TScriptedUiHandler ui;   // closing with changes asks; No leaves the file as it was
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("报表模板“销售单”已经修改，是否保存？")).answer(QMessageBox::No);
    d.close();
    EXPECT_TRUE(ui.done());
    // Compares the parsed templates, so it is about content and not about how the JSON is laid
    // out.
    EXPECT_TRUE(*TReportTemplate::Load(file) == *TReportTemplate::Load(ShippedReportFolder() + QStringLiteral("/xsd.dkr")));
}

// Given a path with no file behind it, the designer starts from an empty template that carries the
// title passed in, both as its own title and as the text of its first object. The first save
// creates the file.
TEST_F(ReportDesigner, AMissingTemplateStartsEmptyOfItsOwnKind)
{
    const QString missing = dir.filePath(QStringLiteral("bsd.dkr"));
    TReportDesigner d(missing, QStringLiteral("报损单"));
    EXPECT_TRUE(d.IsNew());
    EXPECT_EQ(d.Template().title, QStringLiteral("报损单"));
    EXPECT_TRUE(d.windowTitle().contains(QStringLiteral("新建")));
    ASSERT_TRUE(d.Save());
    const auto saved = TReportTemplate::Load(missing);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->title, QStringLiteral("报损单"));
    EXPECT_EQ(saved->bands.front().objects.front().text, QStringLiteral("报损单"));
}

// A label sheet is a detail band of several columns: set in the band panel, only on a detail band.
TEST_F(ReportDesigner, DetailBandTakesLabelColumns)
{
    TReportDesigner d(file, QStringLiteral("销售单"));
    const int detail = 2;
    d.Select(detail, -1);
    // Setting a value from code works even on a disabled box, so this has to be checked on its own
    // before the values go in.
    ASSERT_TRUE(d.EditBandColumns->isEnabled());
    d.EditBandColumns->setValue(3);
    d.EditBandColumnGap->setValue(2);
    // setValue() does not emit editingFinished, which normally comes from the user leaving the
    // box, so the test emits it to have the values taken over.
    d.EditBandColumnGap->editingFinished();
    EXPECT_EQ(d.Template().bands[detail].columns, 3);
    EXPECT_DOUBLE_EQ(d.Template().bands[detail].columnGap, 2);
    d.Select(kTitleBand, -1);
    EXPECT_FALSE(d.EditBandColumns->isEnabled());
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(TReportTemplate::Load(file)->bands[detail].columns, 3);
}

TEST_F(ReportDesigner, ClosesWithAnObjectSelected)
{
    // Destroying the window clears its page; the selection it loses then must not reach the panel
    // of a designer that is half gone.
    for (int band = 0; band < 3; ++band) {
        // Names the band in the message of a failure inside this round.
        SCOPED_TRACE(band);
        auto d = std::make_unique<TReportDesigner>(file, QStringLiteral("销售单"));
        d->Select(band, -1);
        // Objects go into the selected band. The file is saved in each round, so the next window
        // opens with the objects of the rounds before.
        d->AddObject(TObjectKind::Text, QStringLiteral("[单号]"));
        d->AddObject(TObjectKind::Barcode, QStringLiteral("[单号]"));
        d->Save();
        // Destroys the window without closing it first, hence no question about saving. Nothing is
        // compared afterwards: getting through all three bands without a crash is the test.
        d.reset();
    }
}
