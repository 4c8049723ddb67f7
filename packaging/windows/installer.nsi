; The Windows installer: installs kaldeo.exe for the person running it, without administrator
; rights, under LOCALAPPDATA\Programs, with its Start-menu and desktop shortcuts and an uninstaller.
; Built by scripts/package.sh, which defines VERSION, PROGRAM (the built kaldeo.exe), ICON and
; OUTFILE. "/S" installs and uninstalls silently; a silent uninstall keeps the shop's data.
; 64-bit like the program it installs (and so it runs under a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "KALDEO Librairie Papeterie Pro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KALDEO-Librairie-Papeterie"
; The program's folders under LOCALAPPDATA\KALDEO: the shop's data and the window's browser profile.
!define DATA_FOLDER "$LOCALAPPDATA\KALDEO\com.kaldeo.librairie-papeterie"
!define WINDOW_PROFILE "$LOCALAPPDATA\KALDEO\fenetre"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1036 "CompanyName" "KALDEO"
VIAddVersionKey /LANG=1036 "LegalCopyright" "© 2026 KALDEO"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${PRODUCT}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kaldeo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Ouvrir ${PRODUCT}"
!define MUI_COMPONENTSPAGE_TEXT_TOP "Vos données (catalogue, ventes, stocks, caisse) restent sur cet ordinateur, sauf si vous cochez la case ci-dessous. Vos sauvegardes dans Documents ne sont jamais supprimées."

!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Section "Installation"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=kaldeo.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\Desinstaller.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kaldeo.exe" "" "$INSTDIR\kaldeo.exe" 0
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\kaldeo.exe" "" "$INSTDIR\kaldeo.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "KALDEO"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kaldeo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Desinstaller.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Desinstaller.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Shown ticked and greyed on the uninstaller's components page, above the data's box.
Section "un.Programme et raccourcis"
  SectionIn RO
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  Delete "$INSTDIR\kaldeo.exe"
  Delete "$INSTDIR\Desinstaller.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Unticked unless the person ticks it.
Section /o "un.Supprimer aussi les données de la boutique"
  RMDir /r "${DATA_FOLDER}"
  RMDir /r "${WINDOW_PROFILE}"
  Delete "$LOCALAPPDATA\KALDEO\fenetre-ouverte.txt"
  RMDir "$LOCALAPPDATA\KALDEO"
SectionEnd
