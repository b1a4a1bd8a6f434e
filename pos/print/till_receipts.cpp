/*
 * Builds raw GBK byte streams for a roll printer, namely the top-up receipt and the handover
 * slips, and hooks the till's top-up layout and failure message into the shared member receipts.
 * Both builders append to one TSlipText and return its bytes without opening a device. Handover
 * figures are read by column name from data sets the caller owns, and a null set still gives a
 * slip. UseTillReceiptStyle has to run before a shared receipt prints for the hooks to apply.
 */
#include "pos/print/till_receipts.h"

#include "common/print/report_renderer.h"
#include "common/ui/messages.h"
#include "platform/raw_print/gbk_text.h"

#include <algorithm>

using engine::Money;

namespace {

// The length 5 is needed because the third byte is zero: built from the bare literal, the array
// would end after two bytes.
const QByteArray kTopUpDrawerPulse("\x1B\x70\x00\x3C\x3F", 5);

// Collects the slip as bytes. Widths are counted after conversion to GBK, where a Chinese
// character takes two bytes and so two columns. The text methods end their line themselves; Raw
// adds nothing, so it suits control bytes and feeds.
class TSlipText {
public:
    explicit TSlipText(int columns) : columns_(columns) {}
    void Line(const QString& text) { bytes += ToGbk(text) + '\n'; }
    void Raw(const QByteArray& raw) { bytes += raw; }
    void Stars() { bytes += QByteArray(columns_, '*') + '\n'; }
    void Dashes() { bytes += QByteArray(columns_, '-') + '\n'; }
    // Preceded by `centre` - n/2 spaces, n the title's length in GBK bytes; nothing when empty.
    void Title(const QString& title, int centre)
    {
        if (title.isEmpty()) return;
        const QByteArray gbk = ToGbk(title);
        // A 10-byte title with centre 16 gets 16 - 5 = 11 spaces. A 40-byte one would get -4,
        // which the max turns into 0, so it starts at the left edge.
        bytes += QByteArray(std::max<qsizetype>(0, centre - gbk.size() / 2), ' ') + gbk + '\n';
    }
    // Fields fitted to their widths in GBK bytes; the last takes what it needs.
    void Columns(const QStringList& texts, const QList<int>& widths)
    {
        QByteArray row;
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray gbk = ToGbk(texts[i]);
            // A text longer than its column widens that column instead of being cut: 12 bytes in a
            // width of 10 ask for 13, which keeps a gap before the next field. Later fields of
            // that row shift right.
            row += i + 1 < texts.size() ? LeftStrEx(gbk, std::max<int>(widths.value(i), gbk.size() + 1)) : gbk;
        }
        bytes += row + '\n';
    }
    int Width() const { return columns_; }
    QByteArray bytes;

private:
    int columns_;
};

QString Plain(Money m) { return AmountText(m); }
QString Money2(Money m) { return QString::fromStdString(m.toString(2)); }

// A column the data set lacks gives an empty text, and zero in FieldMoney, so a slip still prints
// from a narrower query.
QString Field(const TClientDataSet& set, int row, const char* name)
{
    const int f = set.FieldIndex(QString::fromLatin1(name));
    return f < 0 ? QString() : set.StringAt(row, f);
}
Money FieldMoney(const TClientDataSet& set, int row, const char* name)
{
    const int f = set.FieldIndex(QString::fromLatin1(name));
    return f < 0 ? Money() : set.MoneyAt(row, f);
}
QString Quantity(const TClientDataSet& set, int row, const char* name)
{
    const int f = set.FieldIndex(QString::fromLatin1(name));
    // Twelve significant digits without trailing zeros: 2.0 prints as 2, 1.5 as 1.5, and the
    // rounding noise of a binary sum such as 0.1 + 0.2 disappears.
    return f < 0 ? QString() : QString::number(set.FloatAt(row, f), 'g', 12);
}

void SlipHead(TSlipText& t, const QString& title, const THandoverSlip& s)
{
    t.Title(title, t.Width() / 2);
    t.Dashes();
    t.Line(QStringLiteral("当班时间:") + s.from);
    t.Line(QStringLiteral("至      :") + s.to);
    t.Line(QStringLiteral("收银员:") + s.cashier);
    t.Dashes();
}

void TotalsSlip(TSlipText& t, THandoverLayout layout, const THandoverSlip& s)
{
    // Paired by position with HandoverAmountNames(). The loop below runs over the names, so a name
    // added there needs its field at the same index here.
    static const char* const fields[] = {"ys", "ss", "yh", "xj", "czk", "xyk", "djq", "jf", "zfb", "wx", "qt1", "qt2"};
    SlipHead(t, QStringLiteral("交班统计"), s);
    const QStringList& names = HandoverAmountNames();
    for (int i = 0; i < names.size(); ++i) {
        // On the 58 mm roll the first three names keep two characters.
        const QString name = layout == THandoverLayout::Roll58 && i < 3 ? names[i].left(2) : names[i];
        // The totals are a single row. A null or empty set prints 0.00 beside each name instead of
        // leaving the lines out.
        const Money amount = s.totals && !s.totals->IsEmpty() ? FieldMoney(*s.totals, 0, fields[i]) : Money();
        t.Line(name + QStringLiteral(":") + Money2(amount));
    }
    t.Dashes();
}

void SummarySlip(TSlipText& t, const THandoverSlip& s)
{
    SlipHead(t, QStringLiteral("销售汇总"), s);
    // The first column is 14 wide, room for the 13-byte heading and one space. On 32 columns 14 +
    // 10 leaves 8 for the amount, on 42 columns 14 + 14 leaves 14.
    const int unit = 10, quantity = t.Width() == 32 ? 10 : 14;
    t.Columns({QStringLiteral("商品名称/单位"), QStringLiteral("数量"), QStringLiteral("总金额")}, {unit + 4, quantity});
    t.Dashes();
    for (int r = 0; s.summary && r < s.summary->RecordCount(); ++r) {
        t.Line(Field(*s.summary, r, "P_Name"));
        // The name has a line of its own above, so a long one cannot push the figures out of their
        // columns.
        t.Columns({QStringLiteral("    ") + Field(*s.summary, r, "P_Unit"), Quantity(*s.summary, r, "zsl"), Money2(FieldMoney(*s.summary, r, "zje"))},
                  {unit + 4, quantity});
    }
    t.Dashes();
}

void LinesSlip(TSlipText& t, const THandoverSlip& s)
{
    SlipHead(t, QStringLiteral("销售明细"), s);
    const bool narrow = t.Width() == 32;
    // Three widths for four fields, as the last one takes what it needs: 24 of 32 columns are used
    // before the total, or 32 of 42.
    const QList<int> widths = narrow ? QList<int>{8, 7, 9} : QList<int>{10, 10, 12};
    t.Columns({QStringLiteral("  单位"), QStringLiteral("数量"), QStringLiteral("售价"), QStringLiteral("总金额")}, widths);
    t.Dashes();
    for (int r = 0; s.lines && r < s.lines->RecordCount(); ++r) {
        t.Line(Field(*s.lines, r, "P_Name"));
        t.Columns({QStringLiteral("  ") + Field(*s.lines, r, "P_Unit"), Quantity(*s.lines, r, "sl"), Money2(FieldMoney(*s.lines, r, "zhj")),
                   Money2(FieldMoney(*s.lines, r, "zje"))},
                  widths);
    }
    t.Dashes();
}

} // namespace

QByteArray TillTopUpReceiptBytes(const TPrint_Hycz& h, const TReceiptSettings& s, const QDateTime& printTime)
{
    TSlipText t(32);
    // Outside the copy loop, so the drawer gets one pulse however many copies follow.
    if (s.qx) t.Raw(kTopUpDrawerPulse);
    // A copy count of zero or less still prints one receipt.
    for (int copy = 0; copy < std::max(1, s.fs); ++copy) {
        // The two titles have different centres: an 8-byte text gets 4 spaces here but 12 on the
        // next line.
        t.Title(s.bt1, 8);
        t.Title(s.bt2, 16);
        t.Stars();
        t.Line(QStringLiteral("         会员充值"));
        t.Stars();
        t.Line(QStringLiteral("充值时间：") + h.rq);
        t.Line(QStringLiteral("会员编号：") + h.hykh);
        t.Line(QStringLiteral("会员名称：") + h.hymc);
        t.Line(QStringLiteral("卡内余额：") + Plain(h.knje) + QStringLiteral("元"));
        t.Dashes();
        t.Line(QStringLiteral("交费金额：") + Plain(h.czje) + QStringLiteral("元"));
        t.Line(QStringLiteral("赠送金额：") + Plain(h.yhje) + QStringLiteral("元"));
        // Added up here, not read from the record: 100 paid with 20 given prints 120.
        t.Line(QStringLiteral("实际存入：") + Plain(h.czje + h.yhje) + QStringLiteral("元"));
        t.Line(QStringLiteral("付款方式：") + h.fkfs);
        t.Dashes();
        t.Line(QStringLiteral("操作员：") + h.czy);
        t.Line(QStringLiteral("打印时间：") + printTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        t.Line(QStringLiteral("备注：") + h.bz);
        t.Dashes();
        if (!s.jz1.isEmpty()) t.Line(s.jz1);
        if (!s.jz2.isEmpty()) t.Line(s.jz2);
        // Part of the loop, so each copy is followed by its own feed; a negative setting counts as
        // none.
        t.Raw(QByteArray(std::max(0, s.kh), '\n'));
    }
    return t.bytes;
}

int HandoverSlipColumns(THandoverLayout layout) { return layout == THandoverLayout::Roll76 ? 42 : 32; }

QByteArray HandoverSlipBytes(THandoverReport report, THandoverLayout layout, const THandoverSlip& slip, int blankLines)
{
    TSlipText t(HandoverSlipColumns(layout));
    switch (report) {
    // The layout is passed on only here, for the shortened names; the other two slips choose their
    // widths from t.Width().
    case THandoverReport::Totals: TotalsSlip(t, layout, slip); break;
    case THandoverReport::Summary: SummarySlip(t, slip); break;
    case THandoverReport::Lines: LinesSlip(t, slip); break;
    }
    t.Line(QStringLiteral("打印时间:") + ReceiptNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    t.Raw(QByteArray(std::max(0, blankLines), '\n'));
    return t.bytes;
}

bool IsRawReceiptPrinter(const QString& name)
{
    // A device file or a network printer; a queue of the system prints through it.
    const QString n = name.trimmed();
    // The scheme matches in either case, the slash must come first after trimming, and an empty
    // name gives false.
    return n.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive) || n.startsWith(QLatin1Char('/'));
}

void ShowTillPrinterFailure(const QString& printer, const QString& reason)
{
    // The parameter stays because the function is assigned to the style's printerFailed hook,
    // whose signature carries the printer name.
    Q_UNUSED(printer);
    ShowMessage(QStringLiteral("打印失败:打印机驱动出错") + (reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason)));
}

void UseTillReceiptStyle()
{
    TReceiptStyle style;
    // The hook passes no time, so the print time is taken when the receipt is built, not when the
    // style is set.
    style.topUp = [](const TPrint_Hycz& h, const TReceiptSettings& s) { return TillTopUpReceiptBytes(h, s, ReceiptNow()); };
    style.printerFailed = ShowTillPrinterFailure;
    SetReceiptStyle(std::move(style));
}
