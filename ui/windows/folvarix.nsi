; The installer of the Windows program: into Program Files, a Start-menu entry with the icon,
; and an uninstaller registered with Windows that removes everything again.
; makensis -DVERSION=1.0 -DVERSION4=1.0.0.0 -DHALTER=... -DPROGRAMM=folvarix.exe -DLIZENZ=LICENSE
;          -DSYMBOL=folvarix.ico -DAUSGABE=setup.exe folvarix.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define SCHLUESSEL "Software\Microsoft\Windows\CurrentVersion\Uninstall\Folvarix"

Name "Folvarix ${VERSION}"
OutFile "${AUSGABE}"
InstallDir "$PROGRAMFILES64\Folvarix"
BrandingText "Folvarix ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=1031 "ProductName" "Folvarix"
VIAddVersionKey /LANG=1031 "CompanyName" "${HALTER}"
VIAddVersionKey /LANG=1031 "FileDescription" "Folvarix Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "${HALTER}"

!define MUI_ICON "${SYMBOL}"
!define MUI_UNICON "${SYMBOL}"
!insertmacro MUI_PAGE_LICENSE "${LIZENZ}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Folvarix"
  SetOutPath "$INSTDIR"
  File "/oname=folvarix.exe" "${PROGRAMM}"
  File "/oname=LICENSE.txt" "${LIZENZ}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Folvarix.lnk" "$INSTDIR\folvarix.exe" "" "$INSTDIR\folvarix.exe" 0

  WriteRegStr HKLM "${SCHLUESSEL}" "DisplayName" "Folvarix"
  WriteRegStr HKLM "${SCHLUESSEL}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${SCHLUESSEL}" "Publisher" "${HALTER}"
  WriteRegStr HKLM "${SCHLUESSEL}" "DisplayIcon" "$INSTDIR\folvarix.exe,0"
  WriteRegStr HKLM "${SCHLUESSEL}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${SCHLUESSEL}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${SCHLUESSEL}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${SCHLUESSEL}" "NoModify" 1
  WriteRegDWORD HKLM "${SCHLUESSEL}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${SCHLUESSEL}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Folvarix.lnk"
  Delete "$INSTDIR\folvarix.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${SCHLUESSEL}"
SectionEnd
