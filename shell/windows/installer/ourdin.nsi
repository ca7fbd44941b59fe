; The Windows setup program of Ourdin and its uninstaller (makensis 3.08).
;
; Per user by default, into %LOCALAPPDATA%\Programs\Ourdin, without
; administrator rights; per machine into Program Files with /ALLUSERS (run
; as administrator); /CURRENTUSER forces per user; /S silent; /D=folder.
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
;   VERSION, IDENTIFIER, APP_HOST, PROGRAM, SHORTCUT_TOOL, ICON, OUTFILE,
;   MSI_UPGRADE_CODE (the MSI package's upgrade code);
;   optionally WEBVIEW2_LOADER (a WebView2Loader.dll to install beside the
;   program) and SIGN (a command that signs the file named by its last
;   argument in place, applied to the uninstaller).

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

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
; An installed copy is replaced where it is.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\ourdin.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(LaunchOurdin)"
; The second box of the finish page makes the desktop shortcut.
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(DesktopShortcut)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut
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
LangString MsiInstalled ${LANG_FRENCH} "Ourdin est déjà installé pour tous les utilisateurs de cet ordinateur (paquet MSI de votre service informatique). Rien n'a été modifié."
LangString MsiInstalled ${LANG_ENGLISH} "Ourdin is already installed for all users of this computer (your IT department's MSI package). Nothing was changed."
LangString ShortcutFailed ${LANG_FRENCH} "Le raccourci n'a pas pu être créé :"
LangString ShortcutFailed ${LANG_ENGLISH} "The shortcut could not be created:"

; ---------------------------------------------------------------- shared

; Waits until the installed program can be replaced: a running executable
; cannot be opened for writing. Asks the user (Retry/Cancel), or silently
; waits RUNNING_WAIT seconds; then ends the setup with EXIT_STILL_RUNNING
; before anything has been changed.
!macro WAIT_FOR_PROGRAM un
Function ${un}WaitForProgram
  StrCpy $R9 0
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\ourdin.exe"
      Return
    ${EndIf}
    ClearErrors
    FileOpen $R8 "$INSTDIR\ourdin.exe" a
    ${IfNot} ${Errors}
      FileClose $R8
      Return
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

; LINK: the shortcut's path.
!macro SHORTCUT link
  ClearErrors
  nsExec::ExecToStack '"$PLUGINSDIR\shortcut.exe" "${link}" "$INSTDIR\ourdin.exe" "${IDENTIFIER}" "${PRODUCT}"'
  Pop $R0
  Pop $R1
  ${If} $R0 != 0
    DetailPrint "$(ShortcutFailed) ${link}: $R1"
  ${EndIf}
!macroend

Function CreateDesktopShortcut
  !insertmacro SHORTCUT "$DESKTOP\${PRODUCT}.lnk"
FunctionEnd

Section "-${PRODUCT}"
  Call WaitForProgram

  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "/oname=shortcut.exe" "${SHORTCUT_TOOL}"

  SetOutPath "$INSTDIR"
  File "/oname=ourdin.exe" "${PROGRAM}"
!ifdef WEBVIEW2_LOADER
  File "/oname=WebView2Loader.dll" "${WEBVIEW2_LOADER}"
!endif
  WriteUninstaller "$INSTDIR\Uninstall.exe"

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
  ${GetSize} "$INSTDIR" "/M=ourdin.exe /S=0K /G=0" $R0 $R1 $R2
  ${GetSize} "$INSTDIR" "/M=Uninstall.exe /S=0K /G=0" $R3 $R1 $R2
  IntOp $R0 $R0 + $R3
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0

  Call FindRuntime
  ${If} $RuntimeFound != 1
    SetErrorLevel ${EXIT_NO_RUNTIME}
    ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONINFORMATION "$(NoRuntime)" /SD IDNO IDYES`
      ExecShell "open" "${WEBVIEW2_DOWNLOAD}"
    ${EndIf}
  ${EndIf}
SectionEnd

; ---------------------------------------------------------------- uninstaller

Section "-un.${PRODUCT}"
  Call un.WaitForProgram
  Delete "$INSTDIR\ourdin.exe"
!ifdef WEBVIEW2_LOADER
  Delete "$INSTDIR\WebView2Loader.dll"
!endif
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  ; Only the entry of this copy (an older copy elsewhere leaves the current
  ; installation's entry alone).
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
  Delete "$INSTDIR\Uninstall.exe"
  ; Never recursive: the folder goes only when nothing of the user's is left.
  RMDir "$INSTDIR"
SectionEnd

Section /o "un.$(DeleteData)" DeleteDataSection
  ; The web view's profile, of the user who uninstalls.
  SetShellVarContext current
  ${If} "${IDENTIFIER}" != ""
    RMDir /r "$LOCALAPPDATA\${IDENTIFIER}"
  ${EndIf}
SectionEnd

Function un.onInit
  SetRegView 64
  ; The context the copy was installed in: its folder is the one recorded
  ; per machine, or it is the user's.
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
  ${AndIf} $R0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DELETEDATA" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${DeleteDataSection}
  ${EndIf}
FunctionEnd
