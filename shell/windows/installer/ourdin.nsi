; The Windows setup program of Ourdin and its uninstaller (makensis 3.12,
; built by scripts/build-nsis.sh).
;
; Per user by default, into %LOCALAPPDATA%\Programs\Ourdin, without
; administrator rights; per machine into Program Files with /ALLUSERS (run
; as administrator); /CURRENTUSER forces per user; /S silent; /D=folder.
; /UPDATE (with /S and the installed copy's /CURRENTUSER or /ALLUSERS, as
; the program's updater runs it) replaces the installed copy where it is,
; once the running program has ended, and then starts the new program as
; the signed-in user; no other silent setup starts the program.
; Every file is written beside the one it replaces and renamed over it, so
; that a setup stopped at any moment leaves a program that starts.
; An installation into another folder than the recorded copy's removes that
; copy (its files, not the user's) once the new one is in place.
; The uninstaller removes what the setup installed and nothing else; the web
; view's profile (%LOCALAPPDATA%\<identifier>) goes only when asked
; ("Supprimer aussi mes données Ourdin", or /DELETEDATA when silent).
;
; Exit codes, besides the usual 0 (done), 1 (cancelled by the user) and 2
; (stopped by an error):
;   3  a newer version is already installed: nothing was changed
;   4  Ourdin kept running (silent: after 60 s): nothing was changed
;   5  /ALLUSERS without administrator rights: nothing was changed
;   6  installed, but no WebView2 runtime was found on this machine
;   7  Ourdin's MSI package is installed on this machine (for all users):
;      nothing was changed
;
; Defined on makensis's command line (CMake does it, see CMakeLists.txt):
;   VERSION, IDENTIFIER, APP_HOST, PROGRAM, SETUP_HELPER, ICON, OUTFILE,
;   WIZARD (the folder of the pages' picture, wizard-<scale>.bmp),
;   MSI_UPGRADE_CODE (the MSI package's upgrade code);
;   optionally WEBVIEW2_LOADER (a WebView2Loader.dll to install beside the
;   program) and SIGN (a command that signs the file named by its last
;   argument in place, applied to the uninstaller).

; What runs elevated or as SYSTEM comes from $PLUGINSDIR (the plug-ins,
; setup-helper.exe): before 3.11 a local user could create that folder first
; and fill it, and before 3.12 an elevated setup that could not use its
; temporary folder fell back to the low-integrity one, which any user can
; write. CMake refuses an older makensis for a release; a setup made by hand
; with one says so here.
!if ${NSIS_PACKEDVERSION} < 0x0300C000
  !warning "makensis ${NSIS_VERSION} is older than 3.12: an elevated or SYSTEM run of this setup can run a local user's code. Never ship it."
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Ourdin"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define WEBVIEW2_DOWNLOAD "https://developer.microsoft.com/microsoft-edge/webview2/"
; What the program's runtime search reads (32-bit registry view).
!define EDGE_UPDATE "Software\Microsoft\EdgeUpdate"
!define WEBVIEW2_STABLE "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define EXIT_NEWER_INSTALLED 3
!define EXIT_STILL_RUNNING 4
!define EXIT_NEEDS_ADMIN 5
!define EXIT_NO_RUNTIME 6
; Between an elevated uninstaller and the one that started it: done, and the
; user asked for their data to go (the starting one deletes its own user's).
!define EXIT_DATA_LEFT_TO_CALLER 10
; setup-helper.exe's own results for "elevated".
!define ELEVATION_DECLINED 1223
!define ELEVATION_FAILED 255
!define GENERIC_WRITE 0x40000000
!define FILE_SHARE_READ 1
!define OPEN_EXISTING 3
!define ERROR_SHARING_VIOLATION 32
!define ERROR_LOCK_VIOLATION 33
!define MOVEFILE_REPLACE_EXISTING_WRITE_THROUGH 9
!define MOVEFILE_DELAY_UNTIL_REBOOT 4
!define EXIT_MSI_INSTALLED 7
; How long a silent setup waits for a running Ourdin to end, in seconds.
!ifndef RUNNING_WAIT
  !define RUNNING_WAIT 60
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

!ifdef SIGN
  !uninstfinalize `${SIGN} "%1"`
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include Sections.nsh

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} (installation)"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "© ${PRODUCT}. Tous droits réservés."
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

Var MachineWide        ; 1 for a per-machine installation
Var InstalledVersion   ; the version already installed here, if any
Var InstalledFolder
Var RuntimeFound
Var Updating           ; 1 with /UPDATE
Var PreviousFolder     ; the recorded copy's folder when it is another one
Var ElevatedChild      ; 1 in an uninstaller started elevated by another
Var StaleFolder        ; a recorded folder whose program is gone
Var DataLeftToCaller

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
; Replaced by the one drawn for the page's size when the page shows.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}\wizard-100.bmp"

!define MUI_PAGE_CUSTOMFUNCTION_SHOW WelcomeShow
!insertmacro MUI_PAGE_WELCOME
; An installed copy is replaced where it is.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\ourdin.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(LaunchOurdin)"
; Through the desktop's shell: never with the setup's administrator rights.
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
; The second box of the finish page makes the desktop shortcut.
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(DesktopShortcut)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; French first: it is the setup's language wherever the system's is neither.
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "English"

LangString LaunchOurdin ${LANG_FRENCH} "Lancer Ourdin"
LangString LaunchOurdin ${LANG_ENGLISH} "Launch Ourdin"
LangString DesktopShortcut ${LANG_FRENCH} "Créer un raccourci sur le bureau"
LangString DesktopShortcut ${LANG_ENGLISH} "Create a desktop shortcut"
LangString DeleteData ${LANG_FRENCH} "Supprimer aussi mes données Ourdin"
LangString DeleteData ${LANG_ENGLISH} "Also delete my Ourdin data"
LangString NewerInstalled ${LANG_FRENCH} "Ourdin $InstalledVersion, plus récent que cette version (${VERSION}), est déjà installé. Rien n'a été modifié."
LangString NewerInstalled ${LANG_ENGLISH} "Ourdin $InstalledVersion, newer than this version (${VERSION}), is already installed. Nothing was changed."
LangString StillRunning ${LANG_FRENCH} "Ourdin est ouvert. Fermez-le, puis cliquez sur Réessayer."
LangString StillRunning ${LANG_ENGLISH} "Ourdin is open. Close it, then click Retry."
LangString NeedsAdmin ${LANG_FRENCH} "L'installation pour tous les utilisateurs demande les droits d'administrateur. Lancez l'installation en tant qu'administrateur."
LangString NeedsAdmin ${LANG_ENGLISH} "Installing for all users needs administrator rights. Run the setup as administrator."
LangString NoRuntime ${LANG_FRENCH} "Ourdin a besoin du runtime WebView2 de Microsoft, qui n'est pas installé sur cet ordinateur. Ouvrir sa page de téléchargement ?"
LangString NoRuntime ${LANG_ENGLISH} "Ourdin needs Microsoft's WebView2 runtime, which is not installed on this computer. Open its download page?"
LangString OpenRuntimePage ${LANG_FRENCH} "La page de téléchargement n'a pas pu être ouverte. Ouvrez cette adresse dans votre navigateur :$\r$\n$\r$\n${WEBVIEW2_DOWNLOAD}"
LangString OpenRuntimePage ${LANG_ENGLISH} "The download page could not be opened. Open this address in your browser:$\r$\n$\r$\n${WEBVIEW2_DOWNLOAD}"
LangString MsiInstalled ${LANG_FRENCH} "Ourdin est déjà installé pour tous les utilisateurs de cet ordinateur (paquet MSI de votre service informatique). Rien n'a été modifié."
LangString MsiInstalled ${LANG_ENGLISH} "Ourdin is already installed for all users of this computer (your IT department's MSI package). Nothing was changed."
LangString ShortcutFailed ${LANG_FRENCH} "Le raccourci n'a pas pu être créé :"
LangString ShortcutFailed ${LANG_ENGLISH} "The shortcut could not be created:"
LangString CannotWrite ${LANG_FRENCH} "Les fichiers d'Ourdin dans « $R7 » ne peuvent pas être modifiés avec vos droits (erreur $R6). Rien n'a été modifié."
LangString CannotWrite ${LANG_ENGLISH} "Ourdin's files in $\"$R7$\" cannot be changed with your rights (error $R6). Nothing was changed."
LangString ReplaceFailed ${LANG_FRENCH} "$R0 n'a pas pu être remplacé dans « $INSTDIR » (erreur $R2). L'ancienne version reste en place."
LangString ReplaceFailed ${LANG_ENGLISH} "$R0 could not be replaced in $\"$INSTDIR$\" (error $R2). The previous version stays in place."
LangString NothingToUpdate ${LANG_FRENCH} "Aucune installation d'Ourdin à mettre à jour n'a été trouvée."
LangString NothingToUpdate ${LANG_ENGLISH} "No installation of Ourdin to update was found."
LangString ElevationFailed ${LANG_FRENCH} "La désinstallation d'Ourdin pour tous les utilisateurs demande les droits d'administrateur, qui n'ont pas pu être obtenus."
LangString ElevationFailed ${LANG_ENGLISH} "Uninstalling Ourdin for all users needs administrator rights, which could not be obtained."

; ---------------------------------------------------------------- shared

; Waits until the program in the folder $R7 can be replaced: a running
; executable cannot be opened for writing. In use, it asks the user
; (Retry/Cancel), or silently waits RUNNING_WAIT seconds; then ends with
; EXIT_STILL_RUNNING before anything has been changed. Any other refusal
; (no right to write there, a read-only file) cannot pass by waiting: it
; says so and ends with 2, nothing changed.
!macro WAIT_FOR_PROGRAM un
Function ${un}WaitForProgram
  StrCpy $R9 0
  ${Do}
    ${IfNot} ${FileExists} "$R7\ourdin.exe"
      Return
    ${EndIf}
    System::Call 'kernel32::CreateFileW(w "$R7\ourdin.exe", i ${GENERIC_WRITE}, i ${FILE_SHARE_READ}, p 0, i ${OPEN_EXISTING}, i 0, p 0) p .R8 ?e'
    Pop $R6
    ${If} $R8 P<> -1
      System::Call 'kernel32::CloseHandle(p R8)'
      Return
    ${EndIf}
    ${If} $R6 != ${ERROR_SHARING_VIOLATION}
    ${AndIf} $R6 != ${ERROR_LOCK_VIOLATION}
      MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    ${If} ${Silent}
      ${If} $R9 >= ${RUNNING_WAIT}
        SetErrorLevel ${EXIT_STILL_RUNNING}
        Quit
      ${EndIf}
      Sleep 1000
      IntOp $R9 $R9 + 1
    ${Else}
      ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" IDCANCEL`
        SetErrorLevel ${EXIT_STILL_RUNNING}
        Quit
      ${EndIf}
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM ""
!insertmacro WAIT_FOR_PROGRAM "un."

; Deletes the shortcut LINK when it starts PROGRAM, and only then: another
; copy's shortcut of the same name stays.
!macro DELETE_SHORTCUT_TO link program
  nsExec::Exec '"$PLUGINSDIR\setup-helper.exe" points-at "${link}" "${program}"'
  Pop $R0
  ${If} $R0 == 0
    Delete "${link}"
  ${EndIf}
!macroend

; ---------------------------------------------------------------- setup

; Sets $RuntimeFound to 1 when a WebView2 runtime is recorded the way the
; program looks for one: per machine, then per user, the EBWebView value of
; each channel's client state, and the stable runtime's version (pv) in its
; documented folder; the runtime's library must be in the folder.
!macro RUNTIME_IN root channel
  ReadRegStr $R0 ${root} "${EDGE_UPDATE}\ClientState\${channel}" "EBWebView"
  ${If} $R0 != ""
  ${AndIf} ${FileExists} "$R0\EBWebView\x64\EmbeddedBrowserWebView.dll"
    StrCpy $RuntimeFound 1
  ${EndIf}
!macroend
!macro RUNTIME_VERSION_IN root base
  ReadRegStr $R0 ${root} "${EDGE_UPDATE}\Clients\${WEBVIEW2_STABLE}" "pv"
  ${If} $R0 != ""
  ${AndIf} $R0 != "0.0.0.0"
  ${AndIf} ${FileExists} "${base}\Microsoft\EdgeWebView\Application\$R0\EBWebView\x64\EmbeddedBrowserWebView.dll"
    StrCpy $RuntimeFound 1
  ${EndIf}
!macroend
Function FindRuntime
  StrCpy $RuntimeFound 0
  ; A loader beside the program still needs an installed runtime.
  SetRegView 32
  !insertmacro RUNTIME_IN HKLM "${WEBVIEW2_STABLE}"
  !insertmacro RUNTIME_IN HKLM "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"
  !insertmacro RUNTIME_IN HKLM "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"
  !insertmacro RUNTIME_IN HKLM "{65C35B14-6C1D-4122-AC46-7148CC9D6497}"
  !insertmacro RUNTIME_IN HKCU "${WEBVIEW2_STABLE}"
  !insertmacro RUNTIME_IN HKCU "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"
  !insertmacro RUNTIME_IN HKCU "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"
  !insertmacro RUNTIME_IN HKCU "{65C35B14-6C1D-4122-AC46-7148CC9D6497}"
  !insertmacro RUNTIME_VERSION_IN HKLM "$PROGRAMFILES32"
  ; The user's own folder, whichever context the setup runs in.
  System::Call 'shell32::SHGetFolderPathW(p 0, i 0x1c, p 0, i 0, w .R1)'
  !insertmacro RUNTIME_VERSION_IN HKCU "$R1"
  SetRegView 64
FunctionEnd

Function .onInit
  SetRegView 64
  StrCpy $MachineWide 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $MachineWide 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $MachineWide 0
  ${EndIf}
  StrCpy $Updating 0
  ClearErrors
  ${GetOptions} $R0 "/UPDATE" $R1
  ${IfNot} ${Errors}
    StrCpy $Updating 1
  ${EndIf}

  ${If} $MachineWide == 1
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "$(NeedsAdmin)" /SD IDOK
      SetErrorLevel ${EXIT_NEEDS_ADMIN}
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}

  ; The MSI package owns the per-machine installation, and its Start-menu
  ; "Ourdin" is every user's: no second copy beside it, in either scope.
  System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .R1) i .R2'
  ${If} $R2 == 0
    MessageBox MB_OK|MB_ICONSTOP "$(MsiInstalled)" /SD IDOK
    SetErrorLevel ${EXIT_MSI_INSTALLED}
    Quit
  ${EndIf}

  ; An older setup never replaces a newer installation.
  ReadRegStr $InstalledVersion SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ReadRegStr $InstalledFolder SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $InstalledVersion != ""
    ${VersionCompare} "$InstalledVersion" "${VERSION}" $R1
    ${If} $R1 == 1
      MessageBox MB_OK|MB_ICONSTOP "$(NewerInstalled)" /SD IDOK
      SetErrorLevel ${EXIT_NEWER_INSTALLED}
      Quit
    ${EndIf}
  ${EndIf}

  ; An update replaces the installed copy where it is, or nothing.
  ${If} $Updating == 1
    ${If} $InstalledFolder == ""
      MessageBox MB_OK|MB_ICONSTOP "$(NothingToUpdate)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    StrCpy $INSTDIR "$InstalledFolder"
  ${EndIf}

  ; /D= sets $INSTDIR before this runs; otherwise the installed copy's
  ; folder, or the default one.
  ${If} $INSTDIR == ""
    ${If} $InstalledFolder != ""
      StrCpy $INSTDIR "$InstalledFolder"
    ${ElseIf} $MachineWide == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function SkipFolderOnUpgrade
  ${If} $InstalledFolder != ""
    Abort
  ${EndIf}
FunctionEnd

; The welcome and finish pages' picture: the one drawn for the display
; scale nearest to the size the page gives it, so that it is never blurred
; by a large stretch. CONTROL is the picture's control, BITMAP the variable
; holding its image.
!macro WIZARD_PICTURE control bitmap
  ${IfNot} ${FileExists} "$PLUGINSDIR\wizard-200.bmp"
    File "/oname=$PLUGINSDIR\wizard-125.bmp" "${WIZARD}\wizard-125.bmp"
    File "/oname=$PLUGINSDIR\wizard-150.bmp" "${WIZARD}\wizard-150.bmp"
    File "/oname=$PLUGINSDIR\wizard-175.bmp" "${WIZARD}\wizard-175.bmp"
    File "/oname=$PLUGINSDIR\wizard-200.bmp" "${WIZARD}\wizard-200.bmp"
  ${EndIf}
  System::Call "*(i 0, i 0, i 0, i 0) p .R0"
  System::Call "user32::GetClientRect(p ${control}, p R0)"
  System::Call "*$R0(i, i, i .R1, i)"
  System::Free $R0
  ; Midway between the widths drawn (164, 205, 246, 287, 328).
  ${If} $R1 < 185
    StrCpy $R2 "$PLUGINSDIR\modern-wizard.bmp"
  ${ElseIf} $R1 < 226
    StrCpy $R2 "$PLUGINSDIR\wizard-125.bmp"
  ${ElseIf} $R1 < 267
    StrCpy $R2 "$PLUGINSDIR\wizard-150.bmp"
  ${ElseIf} $R1 < 308
    StrCpy $R2 "$PLUGINSDIR\wizard-175.bmp"
  ${Else}
    StrCpy $R2 "$PLUGINSDIR\wizard-200.bmp"
  ${EndIf}
  ${NSD_FreeImage} ${bitmap}
  ${NSD_SetStretchedImage} ${control} "$R2" ${bitmap}
!macroend

Function WelcomeShow
  !insertmacro WIZARD_PICTURE $mui.WelcomePage.Image $mui.WelcomePage.Image.Bitmap
FunctionEnd

Function FinishShow
  !insertmacro WIZARD_PICTURE $mui.FinishPage.Image $mui.FinishPage.Image.Bitmap
FunctionEnd

; LINK: the shortcut's path.
!macro SHORTCUT link
  nsExec::ExecToStack '"$PLUGINSDIR\setup-helper.exe" shortcut "${link}" "$INSTDIR\ourdin.exe" "${IDENTIFIER}" "${PRODUCT}"'
  Pop $R0
  Pop $R1
  ${If} $R0 != 0
    DetailPrint "$(ShortcutFailed) ${link}: $R1"
  ${EndIf}
!macroend

Function CreateDesktopShortcut
  !insertmacro SHORTCUT "$DESKTOP\${PRODUCT}.lnk"
FunctionEnd

; The installed program, as the signed-in user: a setup run as
; administrator must not give it its rights (its profile would be made
; elevated, and the user's own later starts could not reach its window).
Function StartProgram
  ; A per-user update was started by the user's own unelevated program: it
  ; has the user's rights already and starts the program itself.
  ${If} $Updating == 1
  ${AndIf} $MachineWide == 0
    Exec '"$INSTDIR\ourdin.exe"'
    Return
  ${EndIf}
  nsExec::Exec '"$PLUGINSDIR\setup-helper.exe" start "$INSTDIR\ourdin.exe"'
  Pop $R0
FunctionEnd

; Renames <name>.new over <name> in $INSTDIR, the name on the stack, in one
; step; the old file stays whole until then. On failure: the setup ends
; with 2, the old file in place.
Function ReplaceWithNew
  Exch $R0
  Push $R1
  Push $R2
!ifdef TEST_PAUSE_BEFORE_SWAP
  Sleep ${TEST_PAUSE_BEFORE_SWAP}
!endif
  System::Call 'kernel32::MoveFileExW(w "$INSTDIR\$R0.new", w "$INSTDIR\$R0", i ${MOVEFILE_REPLACE_EXISTING_WRITE_THROUGH}) i .R1 ?e'
  Pop $R2
  ${If} $R1 == 0
    Delete "$INSTDIR\$R0.new"
    MessageBox MB_OK|MB_ICONSTOP "$(ReplaceFailed)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; Forgets $PreviousFolder when it is $INSTDIR under another spelling (case,
; short name, a link): a file made in one is then seen in the other.
Function ForgetPreviousIfSameFolder
  System::Call 'kernel32::GetCurrentProcessId() i .R0'
  StrCpy $R0 "ourdin-setup-$R0.tmp"
  FileOpen $R1 "$INSTDIR\$R0" w
  FileClose $R1
  ${If} ${FileExists} "$PreviousFolder\$R0"
    StrCpy $PreviousFolder ""
  ${EndIf}
  Delete "$INSTDIR\$R0"
FunctionEnd

; The recorded copy in $PreviousFolder, now that this one replaces it: its
; files and its desktop shortcut; the user's files and the folder with them
; stay.
Function RemovePreviousCopy
  !insertmacro DELETE_SHORTCUT_TO "$DESKTOP\${PRODUCT}.lnk" "$PreviousFolder\ourdin.exe"
  Delete "$PreviousFolder\ourdin.exe"
  Delete "$PreviousFolder\ourdin.exe.new"
!ifdef WEBVIEW2_LOADER
  Delete "$PreviousFolder\WebView2Loader.dll"
  Delete "$PreviousFolder\WebView2Loader.dll.new"
!endif
  Delete "$PreviousFolder\Uninstall.exe"
  Delete "$PreviousFolder\Uninstall.exe.new"
  RMDir "$PreviousFolder"
FunctionEnd

; The size of the file named on the stack, in bytes, back on the stack.
Function FileSize
  Exch $R0
  Push $R1
  FileOpen $R1 "$R0" r
  FileSeek $R1 0 END $R0
  FileClose $R1
  Pop $R1
  Exch $R0
FunctionEnd

Section "-${PRODUCT}"
  ; Both copies must be free before anything changes.
  StrCpy $R7 "$INSTDIR"
  Call WaitForProgram
  StrCpy $PreviousFolder ""
  ${If} $InstalledFolder != ""
  ${AndIf} $InstalledFolder != $INSTDIR
    StrCpy $R7 "$InstalledFolder"
    Call WaitForProgram
    StrCpy $PreviousFolder "$InstalledFolder"
  ${EndIf}

  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "/oname=setup-helper.exe" "${SETUP_HELPER}"

  SetOutPath "$INSTDIR"
  File "/oname=ourdin.exe.new" "${PROGRAM}"
  Push "ourdin.exe"
  Call ReplaceWithNew
!ifdef WEBVIEW2_LOADER
  File "/oname=WebView2Loader.dll.new" "${WEBVIEW2_LOADER}"
  Push "WebView2Loader.dll"
  Call ReplaceWithNew
!endif
  WriteUninstaller "$INSTDIR\Uninstall.exe.new"
  Push "Uninstall.exe"
  Call ReplaceWithNew
  ${If} $PreviousFolder != ""
    Call ForgetPreviousIfSameFolder
  ${EndIf}

  !insertmacro SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
  ; The finish page's box asks for it; silent installs make it.
  ${If} ${Silent}
    Call CreateDesktopShortcut
  ${EndIf}

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ourdin.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "https://${APP_HOST}/"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  Push "$INSTDIR\ourdin.exe"
  Call FileSize
  Push "$INSTDIR\Uninstall.exe"
  Call FileSize
  Pop $R0
  Pop $R1
  IntOp $R0 $R0 + $R1
  IntOp $R0 $R0 / 1024
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0

  ; The new copy is complete and recorded: the old one can go.
  ${If} $PreviousFolder != ""
    Call RemovePreviousCopy
  ${EndIf}

  Call FindRuntime
  ${If} $RuntimeFound != 1
    SetErrorLevel ${EXIT_NO_RUNTIME}
    ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONINFORMATION "$(NoRuntime)" /SD IDNO IDYES`
      ; In the user's browser, as the user: a setup run as administrator
      ; must not browse with its rights. Where that cannot be done, the
      ; address is given instead.
!ifdef TEST_BROWSER_UNREACHABLE
      StrCpy $R0 1
!else
      nsExec::Exec '"$PLUGINSDIR\setup-helper.exe" start "${WEBVIEW2_DOWNLOAD}"'
      Pop $R0
!endif
      ${If} $R0 != 0
        MessageBox MB_OK|MB_ICONINFORMATION "$(OpenRuntimePage)"
      ${EndIf}
    ${EndIf}
  ${EndIf}

  ${If} $Updating == 1
    Call StartProgram
  ${EndIf}
SectionEnd

; ---------------------------------------------------------------- uninstaller

; A shortcut of this copy goes, and one of the copy whose stale entry goes
; with it; another copy's shortcut of the same name stays.
!macro DELETE_SHORTCUT_OF_THIS_COPY link
  !insertmacro DELETE_SHORTCUT_TO "${link}" "$INSTDIR\ourdin.exe"
  ${If} $StaleFolder != ""
    !insertmacro DELETE_SHORTCUT_TO "${link}" "$StaleFolder\ourdin.exe"
  ${EndIf}
!macroend

Section "-un.${PRODUCT}"
  StrCpy $R7 "$INSTDIR"
  Call un.WaitForProgram
  !insertmacro DELETE_SHORTCUT_OF_THIS_COPY "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro DELETE_SHORTCUT_OF_THIS_COPY "$DESKTOP\${PRODUCT}.lnk"
  Delete "$INSTDIR\ourdin.exe"
  Delete "$INSTDIR\ourdin.exe.new"
!ifdef WEBVIEW2_LOADER
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\WebView2Loader.dll.new"
!endif
  ; The entry of this copy, or one naming a folder whose program is gone (this
  ; copy moved); an entry of another copy that is still there stays.
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
  ${OrIf} $StaleFolder != ""
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$INSTDIR\Uninstall.exe.new"
  ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
    Call un.RemoveRunningUninstaller
  ${EndIf}
  ; Never recursive: the folder goes only when nothing of the user's is left.
  ; Not this process's current folder, which would keep it.
  SetOutPath "$SYSDIR"
  RMDir "$INSTDIR"
SectionEnd

; An uninstaller run in its own folder (the elevated one: $INSTDIR's own,
; with _?=, never a copy in the user's temporary folder) cannot delete
; itself while it runs. It moves itself out, into the system's temporary
; folder, and is deleted there at the next restart, the folder going now.
; When Windows refuses the move (another volume; Wine never renames a
; running program), the system's command interpreter, started from the
; system's folder, waits for this uninstaller to end (30 s at most), then
; deletes it and removes the folder if nothing else is left in it. Never a
; pending deletion of "Uninstall.exe" itself: it would take a later
; installation's.
Function un.RemoveRunningUninstaller
  System::Call 'kernel32::GetCurrentProcessId() i .R0'
  StrCpy $R1 "$WINDIR\Temp\${IDENTIFIER}-uninstall-$R0.exe"
  System::Call 'kernel32::MoveFileExW(w "$INSTDIR\Uninstall.exe", w R1, i 0) i .R2'
  ${If} $R2 != 0
    System::Call 'kernel32::MoveFileExW(w R1, p 0, i ${MOVEFILE_DELAY_UNTIL_REBOOT})'
    Return
  ${EndIf}
  SetOutPath "$SYSDIR"
  Exec '"$SYSDIR\cmd.exe" /d /q /c for /l %i in (1,1,30) do @(ping -n 2 127.0.0.1 >nul & del /f /q "$INSTDIR\Uninstall.exe" 2>nul & if not exist "$INSTDIR\Uninstall.exe" (rd "$INSTDIR" 2>nul & exit))'
FunctionEnd

Function un.DeleteProfile
  ; The web view's profile, of the user who uninstalls.
  SetShellVarContext current
  ${If} "${IDENTIFIER}" != ""
    RMDir /r "$LOCALAPPDATA\${IDENTIFIER}"
  ${EndIf}
FunctionEnd

Section /o "un.$(DeleteData)" DeleteDataSection
  ; Elevated, this may be another account (an administrator's): the user
  ; who started the uninstaller deletes their own data.
  ${If} $ElevatedChild == 1
    StrCpy $DataLeftToCaller 1
  ${Else}
    Call un.DeleteProfile
  ${EndIf}
SectionEnd

Function un.onUninstSuccess
  ${If} $DataLeftToCaller == 1
    SetErrorLevel ${EXIT_DATA_LEFT_TO_CALLER}
  ${EndIf}
FunctionEnd

; Runs this uninstaller again as administrator, with the same choices, waits
; for it and ends with its result.
Function un.RunElevated
  StrCpy $R1 "/ELEVATED"
  ${If} ${Silent}
    StrCpy $R1 "$R1 /S"
  ${EndIf}
  ${If} ${SectionIsSelected} ${DeleteDataSection}
    StrCpy $R1 "$R1 /DELETEDATA"
  ${EndIf}
  ; The installed uninstaller, in its folder only administrators can write:
  ; never this copy in the user's temporary folder, which any program of
  ; the user's could have replaced or put a library beside. _?= runs it in
  ; place, and last: it takes the rest of the line, spaces included.
  nsExec::Exec '"$PLUGINSDIR\setup-helper.exe" elevated "$INSTDIR\Uninstall.exe" "$R1 _?=$INSTDIR"'
  Pop $R1
  ${If} $R1 == ${EXIT_DATA_LEFT_TO_CALLER}
    Call un.DeleteProfile
    StrCpy $R1 0
  ${ElseIf} $R1 == ${ELEVATION_DECLINED}
    StrCpy $R1 1
  ${ElseIf} $R1 == ${ELEVATION_FAILED}
  ${OrIf} $R1 == "error"
    MessageBox MB_OK|MB_ICONSTOP "$(ElevationFailed)" /SD IDOK
    StrCpy $R1 2
  ${EndIf}
  SetErrorLevel $R1
  Quit
FunctionEnd

Function un.onInit
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DELETEDATA" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${DeleteDataSection}
  ${EndIf}
  StrCpy $ElevatedChild 0
  ClearErrors
  ${GetOptions} $R0 "/ELEVATED" $R1
  ${IfNot} ${Errors}
    StrCpy $ElevatedChild 1
  ${EndIf}

  ; The context the copy was installed in: the one whose entry names this
  ; folder; for a copy that was moved, the one whose entry names a folder
  ; where the program is gone (that entry goes with this copy).
  StrCpy $MachineWide 0
  StrCpy $StaleFolder ""
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R1 != ""
  ${AndIf} $R1 == $INSTDIR
    StrCpy $MachineWide 1
  ${ElseIf} $R2 != ""
  ${AndIf} $R2 == $INSTDIR
    StrCpy $MachineWide 0
  ${ElseIf} $R2 != ""
  ${AndIfNot} ${FileExists} "$R2\ourdin.exe"
    StrCpy $StaleFolder "$R2"
  ${ElseIf} $R1 != ""
  ${AndIfNot} ${FileExists} "$R1\ourdin.exe"
    StrCpy $MachineWide 1
    StrCpy $StaleFolder "$R1"
  ${EndIf}
  ${If} $MachineWide == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}

  InitPluginsDir
  File "/oname=$PLUGINSDIR\setup-helper.exe" "${SETUP_HELPER}"

  ; A per-machine copy lives where only an administrator may write.
  ${If} $MachineWide == 1
  ${AndIf} $ElevatedChild != 1
    UserInfo::GetAccountType
    Pop $R1
!ifdef TEST_UNINSTALL_UNELEVATED
    StrCpy $R1 "User"
!endif
    ${If} $R1 != "Admin"
      Call un.RunElevated
    ${EndIf}
  ${EndIf}
FunctionEnd
