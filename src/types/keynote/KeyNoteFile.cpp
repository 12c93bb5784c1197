/*
 * Reads a KeyNote file saved as plain text into a list of folders holding notes. The constructor
 * checks that the file exists, is within the size bound and can be read, and fromBytes skips those
 * checks; both then call parse. parse walks the lines once with a state machine: marker lines
 * create folders or notes and switch state, header lines fill their fields, and a TextCollector
 * gathers the lines after "%:" into the current note or simple folder until the next marker. Every
 * refusal leaves folders_ empty.
 */
#include "KeyNoteFile.h"

#include "store/CodePage.h"

#include <QFile>
#include <QFileInfo>

namespace nw {

namespace {

// Markers match at the start of a line. "%%" ends reading even in the middle of a text.
constexpr QByteArrayView endMarker("%%");
constexpr QByteArrayView noteMarker("%-");
constexpr QByteArrayView treeFolderMarker("%+");
constexpr QByteArrayView textMarker("%:");

// The signature KeyNote writes as the first line: "#!GFKNT 2.0" for a plain file; another letter
// after "GFKN" marks a compressed or encrypted one.
constexpr QByteArrayView signature("GFKN");
constexpr char plainSignatureLetter = 'T';

// The lone "%" may have blanks around it, but "% x" is not a folder line.
bool isSimpleFolderLine(QByteArrayView line)
{
    return line.trimmed() == QByteArrayView("%");
}

// Whether the first line names a KeyNote file that is not plain text.
bool isPackedSignature(QByteArrayView firstLine)
{
    // The "#!" prefix is optional. A line without the signature, or with nothing after it, is not
    // packed, so files without a signature are still read. "#!GFKNX 2.0" is packed; "#!GFKNT 2.0"
    // is not.
    if (firstLine.startsWith(QByteArrayView("#!")))
        firstLine = firstLine.sliced(2);
    if (!firstLine.startsWith(signature) || firstLine.size() <= signature.size())
        return false;
    return firstLine[signature.size()] != plainSignatureLetter;
}

// Where a text is being collected: lines are joined with CR LF, the first one taken as it is.
class TextCollector
{
public:
    // The line count restarts, so the first added line gets no CR LF before it. An empty rest of
    // the marker line adds nothing, and the next line becomes the first.
    void start(QByteArray* target, QByteArrayView restOfMarkerLine)
    {
        target_ = target;
        lines_ = 0;
        if (!restOfMarkerLine.isEmpty())
            add(restOfMarkerLine);
    }
    // Every marker line calls stop and moves the state away from Text, so add is only reached
    // after a start.
    void stop() { target_ = nullptr; }
    bool active() const { return target_ != nullptr; }
    void add(QByteArrayView line)
    {
        if (lines_++ > 0)
            target_->append("\r\n");
        target_->append(line);
    }

private:
    QByteArray* target_ = nullptr;
    qsizetype lines_ = 0;
};

} // namespace

int rKeyItem::levelNumber() const
{
    bool ok = false;
    const int number = level.trimmed().toInt(&ok);
    // "LV= 2 " gives 2; "x", "" and "-1" give 0.
    return ok && number > 0 ? number : 0;
}

TKeyPackage::TKeyPackage(const QString& path) : path_(path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        outcome_ = Outcome::failure(QStringLiteral("File not Found: ") + path);
        return;
    }
    if (info.size() > maximumFileSize) {
        // maximumFileSize >> 20 turns bytes into megabytes, so the message reads "over 256 MB".
        outcome_ = Outcome::failure(QStringLiteral("%1: the file is too large to be a KeyNote file (over %2 MB)")
                                        .arg(path)
                                        .arg(maximumFileSize >> 20));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome_ = Outcome::failure(QStringLiteral("%1: the file cannot be read (%2)").arg(path, file.errorString()));
        return;
    }
    // Read with a bound: the file may have grown since it was measured.
    const QByteArray bytes = file.read(maximumFileSize + 1);
    // The read asks for one byte more than the bound, so a file that grew past it after being
    // measured is still caught.
    if (bytes.size() > maximumFileSize) {
        outcome_ = Outcome::failure(QStringLiteral("%1: the file is too large to be a KeyNote file (over %2 MB)")
                                        .arg(path)
                                        .arg(maximumFileSize >> 20));
        return;
    }
    // Checked after the read, so a read that failed partway is refused rather than parsed in part.
    if (file.error() != QFileDevice::NoError) {
        outcome_ = Outcome::failure(QStringLiteral("%1: the file cannot be read (%2)").arg(path, file.errorString()));
        return;
    }
    parse(bytes);
}

TKeyPackage TKeyPackage::fromBytes(const QByteArray& bytes, const QString& path)
{
    TKeyPackage package;
    package.path_ = path;
    package.parse(bytes);
    return package;
}

// The notes are copied. Notes from before any folder line come from the Kind::None folder that
// parse creates for them.
std::vector<rKeyItem> TKeyPackage::notes() const
{
    std::vector<rKeyItem> all;
    for (const KeyNoteFolder& folder : folders_)
        all.insert(all.end(), folder.notes.begin(), folder.notes.end());
    return all;
}

void TKeyPackage::parse(const QByteArray& bytes)
{
    // A NUL anywhere refuses the whole file before any line is read.
    if (bytes.contains('\0')) {
        outcome_ = Outcome::failure(
            QStringLiteral("%1: the file holds binary data; only KeyNote files saved as plain text can be imported")
                .arg(path_));
        return;
    }

    enum class State
    {
        Preamble,
        FolderHeader,
        NoteHeader,
        Text,
    };
    State state = State::Preamble;
    TextCollector text;
    QByteArray discarded; // the text of a tree folder itself, which no item takes
    bool firstLine = true;

    const qsizetype size = bytes.size();
    // A leading utf8Mark is skipped, so the signature test sees the first line's own text.
    qsizetype position = bytes.startsWith(utf8Mark) ? utf8Mark.size() : 0;
    while (position < size) {
        qsizetype end = position;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArrayView line(bytes.constData() + position, end - position);
        // Steps past CR LF as two bytes, or past a lone CR or LF as one. "a\r\nb" yields "a", then
        // the next line begins at "b".
        position = end + (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);

        if (firstLine) {
            firstLine = false;
            if (isPackedSignature(line)) {
                outcome_ = Outcome::failure(QStringLiteral("%1: a compressed or encrypted KeyNote file cannot be "
                                                           "imported; save it in KeyNote as a plain text file first")
                                                .arg(path_));
                folders_.clear();
                return;
            }
        }

        if (line.startsWith(endMarker))
            break;
        if (line.startsWith(noteMarker)) {
            text.stop();
            if (folders_.empty())
                folders_.emplace_back();
            folders_.back().notes.emplace_back();
            state = State::NoteHeader;
            continue;
        }
        if (line.startsWith(treeFolderMarker) || isSimpleFolderLine(line)) {
            text.stop();
            KeyNoteFolder& folder = folders_.emplace_back();
            folder.kind = line.startsWith(treeFolderMarker) ? KeyNoteFolder::Kind::Tree : KeyNoteFolder::Kind::Simple;
            state = State::FolderHeader;
            continue;
        }

        switch (state) {
        case State::Preamble:
            break;
        // Lines other than "NN=" and "%:" are ignored here. A simple folder's text goes to the
        // folder, and a tree folder's text goes to discarded.
        case State::FolderHeader: {
            KeyNoteFolder& folder = folders_.back();
            if (line.startsWith(QByteArrayView("NN="))) {
                folder.name = line.sliced(3).toByteArray();
            } else if (line.startsWith(textMarker)) {
                // Cleared at each start so discarded holds only the current tree folder's text.
                discarded.clear();
                text.start(folder.kind == KeyNoteFolder::Kind::Simple ? &folder.text : &discarded, line.sliced(2));
                state = State::Text;
            }
            break;
        }
        // A key that repeats keeps its last value; other lines before "%:" are ignored.
        case State::NoteHeader: {
            rKeyItem& note = folders_.back().notes.back();
            if (line.startsWith(QByteArrayView("LV="))) {
                note.level = line.sliced(3).toByteArray();
            } else if (line.startsWith(QByteArrayView("DI="))) {
                note.identifier = line.sliced(3).toByteArray();
            } else if (line.startsWith(QByteArrayView("ND="))) {
                note.name = line.sliced(3).toByteArray();
            } else if (line.startsWith(textMarker)) {
                text.start(&note.text, line.sliced(2));
                state = State::Text;
            }
            break;
        }
        case State::Text:
            // Every line is taken until a marker, including empty lines and lines starting "%:".
            text.add(line);
            break;
        }
    }
}

QString keyNoteName(const QByteArray& bytes)
{
    // Names written by older, 8-bit files fail the UTF-8 test and are read through the code page
    // instead.
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromCodePage(bytes);
}

} // namespace nw
