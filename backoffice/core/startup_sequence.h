#pragma once
// The start-up sequence that the splash runs, steps S1 to S15 in their order: chart colours,
// initialization, the local server and the connection, the account set, parameters and lists,
// company data, class trees and the text-message gateway. Each step can be run on its own.
#include <QString>

#include <functional>
#include <vector>

class QLabel;

class TStartupSequence {
public:
    struct TStep {
        QString Id;                 // "S1" .. "S15"
        std::function<void()> Run;
    };

    // `label`: the splash's status label (may be null); `closeSplash`: step S15.
    TStartupSequence(QLabel* label, std::function<void()> closeSplash);

    const std::vector<TStep>& Steps() const { return steps_; }
    // Runs one step by its id; false when there is no such step.
    bool RunStep(const QString& id);
    void RunAll();

private:
    void ShowStatus(const QString& text);
    void Add(const char* id, std::function<void()> run);

    QLabel* label_;
    std::vector<TStep> steps_;
};

// The class trees into the main window's hidden tree views: supplier types, customer types, product
// classes, in this order.
void Load_Class_Trees();
// The owner's telephone numbers, the text-message settings and templates, the gateway log-in.
void Load_Text_Messages();
