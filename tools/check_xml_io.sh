#!/bin/sh
# Every XML document is loaded and saved through the file table (services/XmlFile.cpp);
# TinyXML's own LoadFile and SaveFile bypass it. Fails when any other code calls them.
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 2
hits=$(grep -rnE '(\.|->)[[:space:]]*(LoadFile|SaveFile)[[:space:]]*\(' \
        --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
        platform services engine game tools tests bench 2>/dev/null |
       grep -v '^services/XmlFile\.cpp:')
if [ -n "$hits" ]; then
    echo "XML documents must be loaded and saved with LoadXmlDocument / SaveXmlDocument:" >&2
    echo "$hits" >&2
    exit 1
fi
exit 0
