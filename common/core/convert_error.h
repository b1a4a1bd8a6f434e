#pragma once
// EConvertError: raised where a text does not convert to what it should be (a date, hexadecimal digits).
#include <QString>

#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit EConvertError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};
