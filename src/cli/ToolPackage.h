#pragma once

#include "Command.h"

#include "store/AppSettings.h"
#include "store/Package.h"
#include "store/PackageLock.h"

#include <optional>

namespace nw::cli {

// The application settings of the program's folder: the package password, the pass phrase, the
// text-encoding mode and the backup folder come from there, as they do for the desktop program.
AppSettings toolAppSettings();
PackageOptions toolPackageOptions(const AppSettings& settings);
// The package file itself, with the password and member size limit of the settings.
PackageReader toolReader(const QString& path, const AppSettings& settings);

// Opens a package that must exist. Reports a missing or unreadable file (one line naming it)
// and gives nullopt.
struct OpenedPackage
{
    Package package;
    std::vector<LoadedItem> topLevel;
};
std::optional<OpenedPackage> openExistingPackage(const QString& path, const AppSettings& settings, const CommandIo& io);

// The lock of a package a command is about to change and save, held while the command runs;
// nullopt after telling why it cannot be had (the desktop program has the package open: its next
// save would drop what the command adds).
std::optional<PackageLock> lockForChange(const QString& path, const CommandIo& io);

// A package locked and opened for a command that changes and saves it, every member write held
// for that save (see Package::holdWritesForSave); nullopt after telling why it cannot be had.
struct ChangingPackage
{
    PackageLock lock;
    OpenedPackage opened;
};
std::optional<ChangingPackage> openForChange(const QString& path, const AppSettings& settings, const CommandIo& io);

// Saves the package where it is, with its dated backup, as every changing command ends; false
// after telling why it failed. Warnings of a save that went through are told too.
bool saveToolPackage(Package& package, const CommandIo& io);

// Member names are not encrypted, so listing them proves nothing: this reads Main.xml (or the
// first member with content) and reports a wrong package password or an unreadable item list.
bool probePackagePassword(const PackageReader& reader, const CommandIo& io);

} // namespace nw::cli
