# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: the environment that runs the Windows build's programs under Wine.
#   source scripts/wine-environment.sh <build folder> <Qt for Windows>
# Wine's prefix lives in the build folder; the Qt and MinGW runtime DLLs are found through
# WINEPATH, Qt's plugins beside its DLLs. Windows programs see Unix paths through drive Z:.
# The suite runs with a UTF-8 locale: Wine takes the code page of Unix file names from it.
zorvik_windows_path() { printf 'Z:%s' "${1//\//\\}"; }

export WINEPREFIX="$1/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or Gecko installer prompts
export WINEPATH="$(zorvik_windows_path "$2/bin");$(zorvik_windows_path \
"$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")");$(zorvik_windows_path \
/usr/x86_64-w64-mingw32/lib)"
export QT_PLUGIN_PATH="$(zorvik_windows_path "$2/plugins")"
export LANG=C.UTF-8
unset LC_ALL
