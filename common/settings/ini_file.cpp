/*
 * Keeps an INI file in memory as sections of raw lines, so that comments, blank lines and
 * unrecognised text survive a save. Entry 0 of the section list is a nameless one for lines before
 * the first header. Reads and edits first reload the file if its stamp on disk has changed, but
 * not while unsaved edits are pending. Edits end in changed(), which saves at once when autoSave_
 * is set; otherwise they wait for UpdateFile or the destructor.
 */
#include "common/settings/ini_file.h"

#include "common/settings/program_folder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

// The one comparison for section and key names, so lookups, edits and deletions all ignore case.
bool SameName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// Keeps a value on its own line; a line break inside it would be read as a further entry or header
// on the next load. The pair is replaced first, so "a\r\nb" becomes "a b" with one space, not two.
QString OneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// Accepts decimal and two hexadecimal forms: "0x1F" and "$1F" both give 31. On failure, including
// empty text, `value` is overwritten with 0, so callers must go by the result.
bool ParseInteger(const QString& text, int& value)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toInt(&ok, 16);
    else
        value = t.toInt(&ok, 10);
    return ok;
}

} // namespace

TIniFile::TIniFile(const QString& fileName)
    : path_(QDir::isAbsolutePath(fileName) ? fileName : ProgramFile(fileName))
{
    load();
}

// Last chance for edits not yet saved. The result is dropped here, so a caller who must know
// whether saving worked calls UpdateFile itself.
TIniFile::~TIniFile()
{
    if (dirty_)
        UpdateFile();
}

// Identifies the state of the file on disk; one that cannot be queried gives the default stamp.
// The inode reveals a file replaced by another of equal size, and the time is combined into
// nanoseconds to catch quick successive changes.
TIniFile::TStamp TIniFile::stamp() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void TIniFile::load() const
{
    sections_.clear();
    // The nameless section must exist before parsing, because lines are appended to the last
    // section.
    sections_.emplace_back();
    lineEnd_ = QStringLiteral("\n");
    // Taken before reading: if the file changes in the meantime, the next comparison differs and
    // loads it again.
    loaded_ = stamp();

    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString content = QString::fromUtf8(bytes);
    // A single CRLF is enough for the whole file to be saved with CRLF.
    if (content.contains(QLatin1String("\r\n")))
        lineEnd_ = QStringLiteral("\r\n");

    // Splitting "a=1\n" gives "a=1" and an empty rest; without dropping that rest, every load and
    // save would add a blank line.
    QStringList lines = content.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (t.startsWith(QLatin1Char('[')) && close > 0) {
            TSection& section = sections_.emplace_back();
            section.name = t.mid(1, close - 1).trimmed();
            // The header is kept as written, so "[Main] ; note" is found as "Main" and its note is
            // saved again.
            section.header = line;
            continue;
        }
        TEntry entry;
        entry.raw = line;
        // Only the first equals sign separates: "a=b=c" has key "a" and value "b=c". Lines without
        // a key before it, and comments, stay raw text with an empty key.
        const qsizetype equals = t.indexOf(QLatin1Char('='));
        if (equals > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
            entry.key = t.left(equals).trimmed();
            entry.value = t.mid(equals + 1).trimmed();
        }
        sections_.back().entries.push_back(std::move(entry));
    }
}

// Pending edits win over the file on disk. Loading rebuilds the sections, so call this before
// taking pointers from findSection or FindKey.
void TIniFile::reloadIfChanged() const
{
    if (!dirty_ && !(stamp() == loaded_))
        load();
}

const TIniFile::TSection* TIniFile::findSection(const QString& name) const
{
    // Starts at 1 to skip the nameless section. If a header is repeated, the first one is used.
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (SameName(sections_[i].name, name))
            return &sections_[i];
    return nullptr;
}

TIniFile::TSection* TIniFile::findSection(const QString& name)
{
    return const_cast<TSection*>(std::as_const(*this).findSection(name));
}

const TIniFile::TEntry* TIniFile::FindKey(const TSection& section, const QString& key)
{
    for (const TEntry& entry : section.entries)
        if (entry.isKey() && SameName(entry.key, key))
            return &entry;
    return nullptr;
}

// The default applies only when the key is missing; a key with nothing after the equals sign
// returns empty text.
QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    reloadIfChanged();
    const TSection* s = findSection(section.trimmed());
    const TEntry* e = s ? FindKey(*s, key.trimmed()) : nullptr;
    return e ? e->value : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    int value = 0;
    return ParseInteger(ReadString(section, key), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    const QString text = ReadString(section, key).trimmed();
    int value = 0;
    // Numbers come first, so any non-zero value is true and "$0" is false. Other words, such as
    // "yes", give the default.
    if (ParseInteger(text, value))
        return value != 0;
    if (SameName(text, QStringLiteral("true")))
        return true;
    if (SameName(text, QStringLiteral("false")))
        return false;
    return defaultValue;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // Such keys would not survive the next load: the equals sign would split them elsewhere, and
    // the leading characters mark comments or headers.
    if (sectionName.isEmpty() || keyName.isEmpty() || keyName.contains(QLatin1Char('='))
        || keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('#'))
        || keyName.startsWith(QLatin1Char('['))) {
        error_ = QStringLiteral("invalid section or key: [%1] %2").arg(section, key);
        return false;
    }
    reloadIfChanged();
    const QString text = OneLine(value).trimmed();

    TSection* s = findSection(sectionName);
    if (!s) {
        TSection& last = sections_.back();
        const bool fileEmpty = sections_.size() == 1 && last.entries.empty();
        const bool endsBlank = !last.entries.empty() && last.entries.back().raw.trimmed().isEmpty();
        // Puts a blank line before a new section unless the file is empty or already ends with
        // one. `last` must not be used after the next statement, which can move the sections in
        // memory.
        if (!fileEmpty && !endsBlank)
            last.entries.push_back(TEntry{});
        s = &sections_.emplace_back();
        s->name = sectionName;
        s->header = QLatin1Char('[') + sectionName + QLatin1Char(']');
    }
    for (TEntry& entry : s->entries) {
        if (entry.isKey() && SameName(entry.key, keyName)) {
            // An equal value leaves the file untouched, so repeating a setting causes no write.
            if (entry.value == text)
                return true;
            entry.value = text;
            // Keeps the key's spelling from the file but not the spacing: "Name = x" becomes
            // "Name=y".
            entry.raw = entry.key + QLatin1Char('=') + text;
            return changed();
        }
    }
    // A new key goes after the last existing one, ahead of trailing blank lines and comments,
    // which keeps the gap to the next section. Without any keys it goes directly under the header.
    auto position = s->entries.begin();
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
        if (it->isKey())
            position = it + 1;
    s->entries.insert(position, TEntry{keyName + QLatin1Char('=') + text, keyName, text});
    return changed();
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const
{
    reloadIfChanged();
    return findSection(section.trimmed()) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    reloadIfChanged();
    const TSection* s = findSection(section.trimmed());
    return s && FindKey(*s, key.trimmed());
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    reloadIfChanged();
    QStringList keys;
    if (const TSection* s = findSection(section.trimmed()))
        for (const TEntry& entry : s->entries)
            if (entry.isKey() && !keys.contains(entry.key, Qt::CaseInsensitive))
                keys << entry.key;
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    reloadIfChanged();
    QStringList names;
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (!names.contains(sections_[i].name, Qt::CaseInsensitive))
            names << sections_[i].name;
    return names;
}

bool TIniFile::EraseSection(const QString& section)
{
    reloadIfChanged();
    const QString name = section.trimmed();
    const auto before = sections_.size();
    // Removes every section of that name, repeated ones too. The header test protects the nameless
    // section, which an empty name would otherwise match.
    std::erase_if(sections_, [&](const TSection& s) { return !s.header.isEmpty() && SameName(s.name, name); });
    return sections_.size() == before ? true : changed();
}

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    reloadIfChanged();
    TSection* s = findSection(section.trimmed());
    if (!s)
        return true;
    const QString name = key.trimmed();
    // Removes repeated keys as well; if one were left, the next read would find it. Nothing to
    // remove counts as success.
    const auto removed = std::erase_if(s->entries, [&](const TEntry& e) { return e.isKey() && SameName(e.key, name); });
    return removed == 0 ? true : changed();
}

bool TIniFile::changed()
{
    // Set before saving, because UpdateFile does nothing without it; after a failed save it stays
    // set, so a later call tries again.
    dirty_ = true;
    return autoSave_ ? UpdateFile() : true;
}

QString TIniFile::text() const
{
    QString out;
    for (const TSection& section : sections_) {
        if (!section.header.isEmpty())
            out += section.header + lineEnd_;
        for (const TEntry& entry : section.entries)
            out += entry.raw + lineEnd_;
    }
    return out;
}

bool TIniFile::UpdateFile()
{
    if (!dirty_)
        return true;
    QSaveFile file(path_);
    // Where no temporary file can be created beside the target, this writes into the target
    // directly, giving up the atomic replacement.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(text().toUtf8()) < 0 || !file.commit()) {
        error_ = file.errorString();
        return false;
    }
    dirty_ = false;
    error_.clear();
    // Records the stamp of the file just written, so that the next read does not take this save
    // for an outside change.
    loaded_ = stamp();
    return true;
}
