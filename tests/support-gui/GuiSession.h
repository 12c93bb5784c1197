#pragma once

#include "CliTestSupport.h"
#include "ScriptedPrompts.h"

#include "gui/MainWindow.h"
#include "store/NodeData.h"

#include <QModelIndex>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace nw {
class Package;
}

namespace nw::gui {
class ItemTreeModel;
class ItemTreeView;
} // namespace nw::gui

namespace nw::gui::test {

// The program as a user meets it: a program folder of its own (settings, backups), a package in
// a temporary folder, scripted prompts, and a main window that opens the package at start as the
// last one. The widget tests of every kind start from here.
class GuiSession
{
public:
    explicit GuiSession(const QString& packageName = QStringLiteral("notes.zxx"));
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // Each step checks itself as a test does: a failure is recorded for the running test.

    // The package, built through the store: `fill` adds the items (IDs follow from 1), then it
    // is saved.
    void build(const std::function<void(Package&)>& fill);
    // Writes nwConfig.ini (LastFile and the extra [General] lines) and opens the main window on
    // the package.
    void start(const QString& extraSettings = {});

    ItemTreeModel& model() const;
    ItemTreeView& tree() const;
    // The first node with the caption, loading nodes as needed; invalid when there is none.
    QModelIndex find(const QString& caption) const;
    // Focuses the node with the caption, as a click would.
    void select(const QString& caption) const;
    QString current() const;
    TNodeData record(qint32 itemId) const;
    QString status(int panel) const;
    // Triggers the main window's action of that object name.
    void trigger(const char* actionName) const;
    // One member of the package file as it is on disk now.
    QByteArray member(const QString& memberName) const;

    nw::test::ProgramFolderScope program;
    QTemporaryDir work;
    ScriptedPrompts prompts;
    QString packagePath;
    std::unique_ptr<MainWindow> window;
};

} // namespace nw::gui::test
