// nwConfig.ini on any bytes: the INI reader, then the application settings read from it. What
// was read must survive a rewrite: the file's bytes, and the settings written and read again.
#include "FuzzSupport.h"

#include "store/AppSettings.h"
#include "store/IniFile.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nw::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString programFolder = QStringLiteral("/opt/nodewright");
    nw::IniFile ini;
    ini.parse(nw::fuzz::inputBytes(data, size));
    nw::AppSettings settings;
    nw::ReadAppSettings(ini, settings, true, programFolder);

    nw::IniFile rewritten;
    rewritten.parse(ini.toBytes());
    if (rewritten.toBytes() != ini.toBytes())
        std::abort();

    nw::WriteAppSettings(rewritten, settings, programFolder);
    nw::IniFile reread;
    reread.parse(rewritten.toBytes());
    nw::AppSettings again;
    nw::ReadAppSettings(reread, again, true, programFolder);
    // The last file is written as the program's folder and the rest, cleaned ("./a//b" comes back
    // as "./a/b"), and the folder is matched without regard to case, as on Windows: the same
    // path, not the same text.
    if (QDir::cleanPath(again.lastFile).compare(QDir::cleanPath(settings.lastFile), Qt::CaseInsensitive) != 0)
        std::abort();
    again.lastFile = settings.lastFile;
    if (!(again == settings))
        std::abort();
    return 0;
}
