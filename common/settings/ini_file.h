#pragma once
// The settings files SysSetup.ini, Sys_Setup.ini and Grid.ini: INI text in UTF-8.
//
// - Sections and keys are found without regard to case; a key keeps the spelling it was first
//   written with, a value the text written.
// - A missing key reads as the caller's default (empty text unless given).
// - Writing changes only the key written: other sections and keys, comments (lines starting with
//   ";" or "#"), blank lines and the file's line ends are kept. A new key goes after the last key of
//   its section, a new section at the end of the file.
// - Each write saves the file at once, atomically (a crash never leaves half a file), as the
//   original platform's INI files do; setAutoSave(false) gathers many writes into one UpdateFile()
//   (the destructor saves what is left). Changes another TIniFile made to the file are read again
//   before each read and write.
// - Lines are "key=value": the key is the text before the first "=", both are trimmed of blanks.
//   Line breaks in a written value become blanks. The first of two equal sections or keys counts.
#include "common/settings/program_folder.h"

#include <QString>
#include <QStringList>

#include <vector>

class TIniFile {
public:
    // A relative file name lies in ProgramFolder(): TIniFile("SysSetup.ini").
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    QString FileName() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // Decimal, or hexadecimal with "0x" or "$"; anything else (or missing) gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue = 0) const;
    // An integer (0 is false, anything else true), or "true"/"false"; anything else the default.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue = false) const;

    // Each returns false when the file could not be saved (the value is kept in memory).
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);   // "1" or "0"

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The keys of a section, as spelled in the file, in file order.
    QStringList ReadSection(const QString& section) const;
    // The section names, as spelled in the file, in file order.
    QStringList ReadSections() const;
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

    void setAutoSave(bool on) { autoSave_ = on; }
    // Saves the changes now; false when the file could not be written (see ErrorString()).
    bool UpdateFile();
    QString ErrorString() const { return error_; }

private:
    struct TEntry {
        QString raw;       // the line as it stands in the file
        QString key;       // empty for comments, blank and other lines without a key
        QString value;
        bool isKey() const { return !key.isEmpty(); }
    };
    struct TSection {
        QString name;
        QString header;    // the "[name]" line as read; empty for the lines before the first section
        std::vector<TEntry> entries;
    };

    void load() const;
    void reloadIfChanged() const;
    bool changed();   // after a change: saves when auto-saving
    QString text() const;
    const TSection* findSection(const QString& name) const;
    TSection* findSection(const QString& name);
    static const TEntry* FindKey(const TSection& section, const QString& key);

    QString path_;
    mutable std::vector<TSection> sections_;   // sections_[0] holds the lines before the first section
    mutable QString lineEnd_ = QStringLiteral("\n");
    struct TStamp {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const TStamp&) const = default;
    };
    TStamp stamp() const;
    mutable TStamp loaded_;
    bool autoSave_ = true;
    bool dirty_ = false;
    QString error_;
};

// SysSetup.ini beside the program.
inline TIniFile SysSetupIni() { return TIniFile(SysSetupFile()); }
