; The Windows installer of Zorvikan, built by scripts/package-windows.sh with Debian's NSIS:
;   makensis -DVERSION=<version> -DSTAGE=<folder of the zip's contents> -DICON=<zorvikan.ico>
;            -DOUTFILE=<setup.exe>
; It installs the programs for every user of the computer, copies the sample test to a folder
; that every user may write (the Public Documents), asks for the data folder and writes the
; path file zorvikpath.txt that the Start menu's shortcut starts the program in.
Unicode true
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

Name "Zorvikan ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zorvikan"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvikan"

Var DataFolder
Var WorkFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "Data folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where the question bank, its settings and the results are."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the data folder: the folder that holds zsettings.txt and the question bank, and where the results log zresults.txt and the reports are written. For a lab, name the folder on the file server, for example \\server\share\exam\. The sample test is copied to the folder proposed here. The choice is written to $WorkFolder\zorvikpath.txt, which you may edit later (line 1: the data folder, ending with \; line 2: this workstation's label)."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Data folder"
!define MUI_DIRECTORYPAGE_VARIABLE $DataFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
  SetRegView 64
  StrCpy $WorkFolder "$DOCUMENTS\Zorvikan"
  StrCpy $DataFolder "$DOCUMENTS\Zorvikan\sample"
FunctionEnd

Section "Zorvikan"
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  ; The program's folder holds no data: the sample and the path file go where users may write.
  File /r /x sample /x zorvikpath.txt "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The sample test, where the candidates' accounts may write its results.
  SetOutPath "$DOCUMENTS\Zorvikan\sample"
  File "${STAGE}/sample/sample.dbf"
  File "${STAGE}/sample/sample.dbt"
  File "${STAGE}/sample/zsettings.txt"

  ; The path file: the data folder ends with a backslash, line 2 names this computer.
  StrCpy $0 $DataFolder 1 -1
  ${If} $0 != "\"
    StrCpy $DataFolder "$DataFolder\"
  ${EndIf}
  ReadEnvStr $1 COMPUTERNAME
  CreateDirectory "$WorkFolder"
  ${IfNot} ${FileExists} "$WorkFolder\zorvikpath.txt"
    FileOpen $2 "$WorkFolder\zorvikpath.txt" w
    FileWrite $2 "$DataFolder$\r$\n$1$\r$\n"
    FileClose $2
  ${EndIf}

  CreateDirectory "$SMPROGRAMS\Zorvikan"
  ; The shortcut starts the program in the folder of zorvikpath.txt (the output folder).
  SetOutPath "$WorkFolder"
  CreateShortcut "$SMPROGRAMS\Zorvikan\Zorvikan.lnk" "$INSTDIR\zorvikan.exe"
  CreateShortcut "$SMPROGRAMS\Zorvikan\Path file zorvikpath.txt.lnk" "notepad.exe" '"$WorkFolder\zorvikpath.txt"'
  CreateShortcut "$SMPROGRAMS\Zorvikan\Sample test folder.lnk" "$DOCUMENTS\Zorvikan\sample"
  CreateShortcut "$SMPROGRAMS\Zorvikan\Read me.lnk" "$INSTDIR\README.txt"
  CreateShortcut "$SMPROGRAMS\Zorvikan\Uninstall Zorvikan.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zorvikan"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorvikan.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The results, the path file and the sample's folder stay: they are the school's data.
Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  RMDir /r "$SMPROGRAMS\Zorvikan"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
