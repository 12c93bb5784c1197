#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace nw {
class PackageLock;
}

namespace nw::gui {

class BackgroundPackageRead;
class MainWindow;
struct ReadPackage;

// The File menu's commands and the Compact Data command. Every command that replaces or
// writes the package stores the shown item first; one that replaces it asks to save a modified
// package, and Cancel (or a cancelled Save As) stops it.
class PackageCommands : public QObject
{
    Q_OBJECT

public:
    explicit PackageCommands(MainWindow& window);
    ~PackageCommands() override;

    static QString openFilter();
    static QString saveFilter();

    // Opens the package at the path in place of the open one. A file that is not a readable
    // package is refused with a message and the open package stays. False when not opened.
    bool openPackageAt(const QString& path);
    // The same for the start and the Open command: a large package is read in the background
    // behind a modal progress window, so the program stays responsive and shows why it waits;
    // `then` learns whether the package was opened.
    void openPackage(const QString& path, const std::function<void(bool opened)>& then);
    bool isReading() const { return !reading_.isNull(); }
    // From this file size on, packages are read in the background (tests lower it). Parts pack
    // about fifteen to one: half a megabyte of package takes about a tenth of a second to read.
    static constexpr qint64 defaultBackgroundReadBytes = qint64(512) * 1024;
    static void setBackgroundReadBytes(qint64 bytes) { backgroundReadBytes_ = bytes; }

    void newPackage();
    // An empty package without a name, in place of the open one (which must have been left
    // already); the first save asks for the name.
    void startUntitled();
    void open();
    bool save();
    bool saveAs();
    void compact();

    // Before the package is replaced or the program ends: stores the shown item and asks to
    // save when modified. False when the user cancelled (or the save failed).
    bool confirmLeavingPackage();

    // A package started with New has no name yet: it is saved through Save As.
    bool isUntitled() const;
    QString placeholderPath() const;

private:
    // Takes the package's lock unless this window holds it already; false (with a message) when
    // another program has the package open.
    bool lockPackage(const QString& path, std::unique_ptr<PackageLock>& taken);
    bool saveTo(const QString& path, bool asNewName);
    // Whether this save also compacts, as the setting says for the items deleted since the last.
    bool compactsOnSave() const;
    // Empty, or why the compaction could not go with the save (which then goes on without it).
    QString stageCompactionIfWanted();
    void setAsideLeftoverPlaceholder();
    void reopenAfterPurge(qint32 focusedItemId);
    void showReadWarnings();
    // Puts a package read into memory in place of the open one.
    bool showReadPackage(const QString& path, ReadPackage read, std::unique_ptr<PackageLock> lock);

    MainWindow& window_;
    std::unique_ptr<PackageLock> lock_;
    QString lockedPath_;
    QPointer<BackgroundPackageRead> reading_;
    static qint64 backgroundReadBytes_;
};

} // namespace nw::gui
