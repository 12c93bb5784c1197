# Makes the syntax editor's global word list ("english.dic": one word per line) from a Hunspell
# dictionary, as the build does with the one Debian's hunspell-en-us installs:
#   cmake -DSOURCE=/usr/share/hunspell/en_US.dic -DTARGET=english.dic -P tools/make-word-list.cmake
# A Hunspell dictionary starts with its word count; every other line is a word, then "/" and its
# affix flags, or a tab and its morphology. The list keeps the words alone, sorted, each once, and
# leaves out those that start with a digit ("1st"), which no one completes.
if(NOT SOURCE OR NOT TARGET)
    message(FATAL_ERROR "usage: cmake -DSOURCE=<hunspell .dic> -DTARGET=<word list> -P make-word-list.cmake")
endif()
file(STRINGS "${SOURCE}" lines ENCODING UTF-8)
list(POP_FRONT lines)
list(TRANSFORM lines REPLACE "[/\t].*$" "")
list(TRANSFORM lines STRIP)
list(FILTER lines EXCLUDE REGEX "^$|^[0-9]")
list(REMOVE_DUPLICATES lines)
list(SORT lines CASE SENSITIVE)
list(JOIN lines "\n" text)
file(WRITE "${TARGET}.part" "${text}\n")
file(RENAME "${TARGET}.part" "${TARGET}")
