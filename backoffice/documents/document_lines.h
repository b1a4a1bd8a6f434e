#pragma once
// The line table of a document screen and the rules every document keeps on it: a value typed into
// a price, quantity or rate cell is kept to four decimals and the line amount recomputed; a rate
// cell refuses a rate of 0 or below and above 1, a quantity cell a quantity of 0 or below, and every
// cell a value whose amount lies beyond the range of money; lines added by the screen itself (pickers, quick
// entry, dialogs) keep the amounts they come with.
#include "common/data/client_data_set.h"

#include <QString>

#include <functional>

class TDocumentLines {
public:
    // Creates the 17-field document line table and installs the cell rule. Without a rate cell (the
    // purchase side) a cell edit gives dj x sl and leaves the rate alone.
    explicit TDocumentLines(TClientDataSet& lines, bool rateCell = true);

    // Whether the rate takes part in a cell edit (the stock documents: a cell edit gives dj x sl and
    // leaves the rate the line dialog set alone).
    void SetRateCell(bool rateCell) { rateCell_ = rateCell; }
    // Runs code that posts lines itself, without the cell rule.
    void Programmatic(const std::function<void()>& work);
    // Every line's rate := rate and its amount dj x dzl x sl rounded to four decimals; the current line
    // stays current.
    void SetRateOfEveryLine(double rate);
    // The sum of the line amounts.
    engine::Money Due() const;
    // Called with the refusal's text after a refused cell edit (shown to the clerk by the screen).
    std::function<void(const QString&)> OnRefused;

    static double Round4(double value);

private:
    void CellRule(TClientDataSet& lines);
    [[noreturn]] void Refuse(const QString& text);
    TClientDataSet& lines_;
    bool rateCell_;
    int programmatic_ = 0;
};

// A new key of the document on the screen, sent with its saves so the server posts it once.
QString NewDocumentKey();
