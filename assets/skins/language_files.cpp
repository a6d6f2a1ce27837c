/*
 * Writes the program's two language files, English.ini and Deutsch.ini, into a folder. Each file
 * lists every interface text under the section of the window that shows it. WriteLanguageFiles
 * first gathers the texts through CollectTexts, which reads the default skin's dialogs, the fixed
 * ProgramTexts lists and the shipped templates. It then merges in the snapshot module's sections
 * and writes both files from that one list, so both files carry the same keys in the same order.
 * The English file maps each text to itself, and the German file looks each text up in German()
 * merged with SnapshotGerman().
 */
#include "assets/skins/language_files.h"

#include "assets/skins/layout.h"
#include "assets/skins/snapshot_language.h"
#include "assets/templates/template_texts.h"
#include "platform/system/profile_escape.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace skinart {

namespace fs = std::filesystem;

namespace {

// Texts the program shows besides the skin's own: the menu bar's menu, the
// language names, and the messages the dialogs put up.
const std::vector<std::pair<std::string, std::vector<std::string>>>& ProgramTexts()
{
    // Each pair is a section name and the texts shown under it. A name may recur, as BurnStateDlg
    // does, and CollectTexts merges a repeated name into that section's first place. A text may
    // sit in several sections and is kept once in each. Patterns with %d or %s are stored as
    // written, odd spacing and spelling included. Every text here also needs a key in German(), or
    // writing Deutsch.ini throws.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> texts{
        {"MenuBar",
         {"File", "Edit", "Tools", "Help", "Open Project(&O)", "Save Project(&S)", "Exit(&E)", "Source(&S)",
          "Menu(&M)", "Setting(&C)", "Burning(&B)", "Language(&L)", "Upgrade(&U)", "About(&A)", "Online Help(&O)",
          "English", "German", "English (United States)", "German (Germany)"}},
        {"MainDlg",
         {"The project was changed and not saved. Do you want to save it now?", "Open File", "Save File",
          "No update address is set, so no update can be looked for.", "The updater could not be started."}},
        {"DVDSource", {"Open File", "Select dest folder"}},
        {"DVDTreeList", {"%d chapter", "%d chapters"}},
        {"DVDMenu", {"Open File"}},
        {"DVDBurning", {"Select dest folder"}},
        {"BurnStateDlg",
         {"Task has finished successfully.", "Task has been aborted by user.", "Task was failed.",
          "Please insert one writeable disc into dvd-rom", "burning dvd disc...",
          "A DVD is being made. Do you want to stop it and close the program?"}},
        {"LoadingFileDlg",
         {"loading all file into a new title:", "loading each file as a new title:",
          "loading each file as a new chapter as the title:", "loading the project's titles:"}},
        // The platform's message boxes and file and folder dialogs.
        {"CommonDialogs",
         {"OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&Yes", "&No", "Error", "&Open", "&Save", "Open", "Save As",
          "Up", "File name:", "File type:", "The path does not exist.", "Check the path and try again.",
          "The file was not found.", "Check the file name and try again.", "%s already exists.",
          "Do you want to replace it?", "Choose a folder", "Folder:", "The folder does not exist.",
          // The type names the program's file dialogs offer.
          "Project file(*.kzv)", "Supported Files", "Real Media Files(*.RM;*.RMVB)", "Windows AVI Files(*.AVI)",
          "Windows Media Video Files(*.WMV)", "Advanced System Format(*.ASF)",
          "MPEG(*.MPG;*.MPEG;*.MPE;*.M1V;*.MPV2)", "MPEG4 Files(*.MP4)", "VCD(*.DAT)", "FLV(*.FLV)",
          "Quicktime Files(*.MOV)", "DVD(*.VOB)", "Matroska Files(*.MKV)", "All Files(*.*)", "Windows Bitmap(*.BMP)",
          "JPEG(*.JPG;*.JPEG)", "Tagged Image Files(*.TIF;*.TIFF)", "PNG(*.PNG)", "All Files", "MP3",
          // The snapshot host's open dialog.
          "Open a video", "Videos"}},
        // Texts any window of the program may show: the translator looks here
        // when a window's own section has no line for a text.
        {"MiscStrings",
         {"Daskeno", "Task has finished successfully.", "Task has been aborted by user.", "Task was failed.",
          "The project was changed and not saved. Do you want to save it now?", "Open File", "Save File",
          "Select dest folder", "Please insert one writeable disc into dvd-rom",
          "The disc is not empty.Click 'Yes' to erase the disc.Click 'NO' to retry.", "burning dvd disc...",
          "The project cannot be saved to\n%s\nCheck that the folder exists and can be written.",
          "There is no title need to burn! \r\n Please create title tree first!", "The build failed.",
          "Begin to Create ISO Image.", "Create ISO image file failed.", "ISO Image has finished Creating.",
          "Begin to burn dvd disc.", "packaging dvd disc finished.", "Chinese", "The help page %s could not be opened.",
          "The folder \"%s\" does not exist. Do you want to make it?", "The folder \"%s\" could not be made.",
          "A DVD is being made. Do you want to stop it and close the program?", "About %s",
          // Why the program does not start.
          "Daskeno cannot start: the folder %s, where it notes that it runs, is not yours alone or cannot be written to.",
          "An update of Daskeno is being installed. Start %s again once it is done.",
          // What the build's steps report as they go.
          "Begin Encode Audios...", "Concat audio has finished.", "Concat videos Finished.",
          "Encode Audios has finished.", "Encode videos has finished.", "General dvd files finished.",
          "General menu video finished.", "It is Concating Videos...", "It is Muxing streams ...",
          "It is concating the Audio...", "It is generaling dvd files", "It is generaling menu video",
          "Muxing streams has finished.", "No menu pages were written.", "The DVD-Video folder was not made.",
          // Why a job cannot start.
          "Nothing to make: choose \"Create an ISO image\", \"Burn to a disc\" or both.",
          "No disc drive to burn to was found. Choose \"Create an ISO image\" to make an image instead.",
          // Patterns, translated before the values go in.
          "The folder \"%s\" does't exist! Would you like to set the default folder?",
          " There is %d empty titles which will be removed automatically.",
          "The ISO file name \"%s\" must be a plain file name without \"/\".",
          "Current movie size %d exceeds your specified target size %d, \nplease remove some unecessary content.\n",
          "title %d"}},
        // The build's reports with values: patterns, translated before the values go in.
        {"BurnStateDlg",
         {"Title: %d of %d ,chapter: %d of %d", " Encode title: %d ,chapter: %d failed.", " Muxing title %d's streams",
          "Error: menu page %d of %d, with the background picture %s, failed.", "Title: %d of %d,  chapter: %d of %d ",
          "Error: Encode title: %d ,chapter: %d failed.", "Missing stream of title: %d ,chapter: %d.",
          "the tool %s is missing: there is no program %s in the program folder",
          "the disk of the folder %s is full; make room on it or choose another folder",
          "not enough free space in %s for the build: about %s needed, %s free",
          "title %d, chapter %d: the file %s changed or disappeared during the build", "cannot start %s: %s"}},
    };
    // A function-local static, built on the first call and shared by every later one, so the
    // returned reference stays valid.
    return texts;
}

// English text to German text, looked up by exact string. Each key must repeat the English text
// exactly, spaces, line breaks and spelling included. Texts that stay the same, such as numbers
// and format names, still need an entry mapping to themselves, because a missing key stops the
// German file instead of falling back to English.
const std::map<std::string, std::string>& German()
{
    // The grouping by window here is only for reading; the files follow the order CollectTexts
    // finds, not this map's order.
    static const std::map<std::string, std::string> de{
        // Main window.
        {"Daskeno", "Daskeno"},
        {"DVD authoring studio", "DVD-Authoring-Studio"},
        {"Updates and help", "Aktualisierungen und Hilfe"},
        {"Minimize", "Minimieren"},
        {"Close", "Schließen"},
        {"Source", "Quellen"},
        {"Add and arrange your videos", "Videos hinzufügen und ordnen"},
        {"Menu", "Menü"},
        {"Choose the disc menu", "Das Menü der Disc wählen"},
        {"Settings", "Einstellungen"},
        {"Video and audio settings", "Einstellungen für Bild und Ton"},
        {"Burn", "Brennen"},
        {"Output and burning", "Ausgabe und Brennen"},
        {"Open a project", "Ein Projekt öffnen"},
        {"Save the project", "Das Projekt speichern"},
        {"Add videos as a new title", "Videos als neuen Titel hinzufügen"},
        {"Add your videos, choose a menu, check the settings and burn the disc.",
         "Videos hinzufügen, ein Menü wählen, die Einstellungen prüfen und die Disc brennen."},
        {"Burn DVD", "DVD brennen"},
        {"Start or stop making the DVD", "Die DVD erstellen oder anhalten"},
        {"The project was changed and not saved. Do you want to save it now?",
         "Das Projekt wurde geändert und nicht gespeichert. Jetzt speichern?"},
        {"Open File", "Datei öffnen"},
        {"Save File", "Datei speichern"},
        {"No update address is set, so no update can be looked for.",
         "Es ist keine Update-Adresse eingestellt; nach Updates kann nicht gesucht werden."},
        {"The updater could not be started.", "Das Aktualisierungsprogramm konnte nicht gestartet werden."},
        {"%d chapter", "%d Kapitel"},
        {"%d chapters", "%d Kapitel"},
        {"A DVD is being made. Do you want to stop it and close the program?",
         "Eine DVD wird gerade erstellt. Soll sie abgebrochen und das Programm geschlossen werden?"},
        {"Daskeno cannot start: the folder %s, where it notes that it runs, is not yours alone or cannot be written to.",
         "Daskeno kann nicht starten: Der Ordner %s, in dem es vermerkt, dass es läuft, gehört nicht Ihnen allein "
         "oder ist nicht beschreibbar."},
        {"An update of Daskeno is being installed. Start %s again once it is done.",
         "Eine Aktualisierung von Daskeno wird gerade installiert. Starten Sie %s erneut, wenn sie fertig ist."},
        // Source page.
        {"Add videos", "Hinzufügen"},
        {"Add videos as one new title", "Videos als einen neuen Titel hinzufügen"},
        {"One title each", "Je ein Titel"},
        {"Add videos with one title for each file", "Videos hinzufügen, jede Datei als eigener Titel"},
        {"Empty title", "Leerer Titel"},
        {"Add an empty title", "Einen leeren Titel hinzufügen"},
        {"Clear", "Leeren"},
        {"Remove every title", "Alle Titel entfernen"},
        {"Seek", "Springen"},
        {"Stop", "Stopp"},
        {"00:00:00/00:00:00", "00:00:00/00:00:00"},
        {"Volume", "Lautstärke"},
        {"Processor load", "Prozessorlast"},
        {"0 %", "0 %"},
        {"Play", "Abspielen"},
        {"Pause", "Pause"},
        {"Sound on", "Ton an"},
        {"Mute", "Stumm"},
        {"Select dest folder", "Zielordner wählen"},
        {"The project cannot be saved to\n%s\nCheck that the folder exists and can be written.",
         "Das Projekt kann nicht gespeichert werden unter\n%s\nBitte prüfen, ob der Ordner besteht und beschreibbar ist."},
        {"There is no title need to burn! \r\n Please create title tree first!",
         "Es gibt keinen Titel zum Brennen!\r\nBitte zuerst Titel anlegen."},
        {"The disc is not empty.Click 'Yes' to erase the disc.Click 'NO' to retry.",
         "Die Disc ist nicht leer. 'Ja' löscht die Disc, 'Nein' versucht es erneut."},
        {"The build failed.", "Das Erstellen ist fehlgeschlagen."},
        {"Nothing to make: choose \"Create an ISO image\", \"Burn to a disc\" or both.",
         "Nichts zu erstellen: \"Ein ISO-Abbild erstellen\", \"Auf eine Disc brennen\" oder beides wählen."},
        {"No disc drive to burn to was found. Choose \"Create an ISO image\" to make an image instead.",
         "Es wurde kein Laufwerk zum Brennen gefunden. Mit \"Ein ISO-Abbild erstellen\" entsteht stattdessen ein Abbild."},
        {"Begin to Create ISO Image.", "Das ISO-Abbild wird erstellt."},
        {"Create ISO image file failed.", "Das ISO-Abbild konnte nicht erstellt werden."},
        {"ISO Image has finished Creating.", "Das ISO-Abbild ist fertig."},
        {"Begin to burn dvd disc.", "Die DVD wird gebrannt."},
        {"packaging dvd disc finished.", "Die DVD ist fertig."},
        {"Chinese", "Chinesisch"},
        {"The folder \"%s\" does't exist! Would you like to set the default folder?",
         "Der Ordner \"%s\" existiert nicht! Soll stattdessen der Standardordner gelten?"},
        {" There is %d empty titles which will be removed automatically.",
         "Leere Titel: %d. Sie werden von selbst entfernt."},
        {"The ISO file name \"%s\" must be a plain file name without \"/\".",
         "Der Name der ISO-Datei \"%s\" muss ein einfacher Dateiname ohne \"/\" sein."},
        {"Current movie size %d exceeds your specified target size %d, \nplease remove some unecessary content.\n",
         "Der Film (%d MB) ist größer als die gewählte Zielgröße (%d MB).\nBitte entfernen Sie Inhalte, die nicht nötig "
         "sind.\n"},
        {"title %d", "Titel %d"},
        // Loading dialog.
        {"Adding files", "Dateien werden hinzugefügt"},
        {"Reading the chosen files", "Die gewählten Dateien werden gelesen"},
        {"0 / 0", "0 / 0"},
        {"Cancel", "Abbrechen"},
        {"Stop adding files", "Das Hinzufügen anhalten"},
        {"loading all file into a new title:", "Alle Dateien werden in einen neuen Titel geladen:"},
        {"loading each file as a new title:", "Jede Datei wird als neuer Titel geladen:"},
        {"loading each file as a new chapter as the title:", "Jede Datei wird als neues Kapitel geladen:"},
        {"loading the project's titles:", "Die Titel des Projekts werden geladen:"},
        // Progress dialog.
        {"Making your DVD", "Ihre DVD wird erstellt"},
        {"Encoding video", "Video kodieren"},
        {"Encoding audio", "Audio kodieren"},
        {"Joining sound and picture", "Bild und Ton zusammenführen"},
        {"Making the menu", "Menü erstellen"},
        {"Writing the DVD folder", "DVD-Ordner schreiben"},
        {"Creating the ISO image", "ISO-Abbild erstellen"},
        {"Burning the disc", "Disc brennen"},
        {"Finishing", "Abschließen"},
        {"0%", "0%"},
        {"Getting ready", "Vorbereitung"},
        {"Abort", "Abbrechen"},
        {"Stop the job", "Den Auftrag anhalten"},
        {"Task has finished successfully.", "Der Auftrag wurde erfolgreich beendet."},
        {"Task has been aborted by user.", "Der Auftrag wurde abgebrochen."},
        {"Task was failed.", "Der Auftrag ist fehlgeschlagen."},
        {"Please insert one writeable disc into dvd-rom", "Bitte eine beschreibbare Disc in das Laufwerk legen"},
        {"burning dvd disc...", "Die DVD wird gebrannt..."},
        // Menu page.
        {"First menu page", "Erste Menüseite"},
        {"Previous menu page", "Vorige Menüseite"},
        {"Next menu page", "Nächste Menüseite"},
        {"Last menu page", "Letzte Menüseite"},
        {"Play in the preview", "In der Vorschau abspielen"},
        {"Preview", "Vorschau"},
        {"Back to the menu preview", "Zurück zur Menüvorschau"},
        {"Template", "Vorlage"},
        {"Background picture", "Hintergrundbild"},
        {"Use a picture of your own behind the menu", "Ein eigenes Bild hinter dem Menü zeigen"},
        {"Browse", "Durchsuchen"},
        {"Choose a picture", "Ein Bild wählen"},
        {"Background music", "Hintergrundmusik"},
        {"Play music while the menu shows", "Musik spielen, solange das Menü zu sehen ist"},
        {"Choose an MP3 file", "Eine MP3-Datei wählen"},
        // Settings page.
        {"General", "Allgemein"},
        {"Disc title", "Disc-Titel"},
        {"The title of the project", "Der Titel des Projekts"},
        {"Disc size", "Disc-Größe"},
        {"The disc the video must fit on", "Die Disc, auf die das Video passen muss"},
        {"DVD(4.3 GB)", "DVD(4.3 GB)"},
        {"DVD(7.9 GB)", "DVD(7.9 GB)"},
        {"DVD-RAM(4.2 GB)", "DVD-RAM(4.2 GB)"},
        {"Mini-DVD(1.35 GB)", "Mini-DVD(1.35 GB)"},
        {"Mini-DVDL(2.47 GB)", "Mini-DVDL(2.47 GB)"},
        {"Priority", "Priorität"},
        {"How much of the computer the encoder may take", "Wie viel Rechenzeit der Kodierer nehmen darf"},
        {"Above normal", "Höher als normal"},
        {"Normal", "Normal"},
        {"Below normal", "Niedriger als normal"},
        {"Idel", "Leerlauf"},
        {"Threads", "Rechenstränge"},
        {"Encoder threads", "Rechenstränge des Kodierers"},
        {"1", "1"},
        {"2", "2"},
        {"3", "3"},
        {"4", "4"},
        {"5", "5"},
        {"6", "6"},
        {"7", "7"},
        {"8", "8"},
        {"Log quality values", "Qualitätswerte protokollieren"},
        {"Write the PSNR of every frame to the log", "Den PSNR jedes Bildes ins Protokoll schreiben"},
        {"Video", "Video"},
        {"TV standard", "Fernsehnorm"},
        {"The TV standard of the disc", "Die Fernsehnorm der Disc"},
        {"PAL", "PAL"},
        {"NTSC", "NTSC"},
        {"NTSC-Film", "NTSC-Film"},
        {"Quality", "Qualität"},
        {"Faster encoding or a better picture", "Schneller kodieren oder ein besseres Bild"},
        {"Fastest", "Am schnellsten"},
        {"Fast", "Schnell"},
        {"Best", "Am besten"},
        {"Bitrate", "Bitrate"},
        {"Video bitrate", "Bitrate des Videos"},
        {"2 Mb/s", "2 Mb/s"},
        {"3 Mb/s", "3 Mb/s"},
        {"4 Mb/s", "4 Mb/s"},
        {"5 Mb/s", "5 Mb/s"},
        {"6 Mb/s", "6 Mb/s"},
        {"7 Mb/s", "7 Mb/s"},
        {"8 Mb/s", "8 Mb/s"},
        {"Aspect ratio", "Seitenverhältnis"},
        {"Picture shape", "Bildformat"},
        {"4:3", "4:3"},
        {"16:9", "16:9"},
        {"Keep MPEG-2 video as it is", "MPEG-2-Video unverändert lassen"},
        {"Copy MPEG-2 video without encoding it again", "MPEG-2-Video ohne neues Kodieren übernehmen"},
        {"Audio", "Audio"},
        {"Channels", "Kanäle"},
        {"Audio channels", "Audiokanäle"},
        {"Meno", "Mono"},
        {"Stereo", "Stereo"},
        {"Audio bitrate", "Bitrate des Tons"},
        {" 64 kb/s", " 64 kb/s"},
        {"128 kb/s", "128 kb/s"},
        {"256 kb/s", "256 kb/s"},
        {"384 kb/s", "384 kb/s"},
        {"448 kb/s", "448 kb/s"},
        {"Volume in percent", "Lautstärke in Prozent"},
        {"%", "%"},
        {"Quieter", "Leiser"},
        {"Louder", "Lauter"},
        {"Volume of the disc's audio", "Lautstärke des Tons auf der Disc"},
        {"Playback", "Wiedergabe"},
        {"After a title", "Nach einem Titel"},
        {"What the player does when a title ends", "Was der Player am Ende eines Titels tut"},
        {"Play the next title", "Nächsten Titel spielen"},
        {"Play the same title", "Titel wiederholen"},
        {"Stop playing", "Wiedergabe beenden"},
        {"Return to Menu", "Zurück zum Menü"},
        {"Start again after the last title", "Nach dem letzten Titel neu beginnen"},
        {"Loop to the first title after the last one", "Nach dem letzten Titel zum ersten springen"},
        {"Higher bitrates give a better picture but fit less video on the disc.",
         "Höhere Bitraten geben ein besseres Bild, aber weniger Video passt auf die Disc."},
        // Burning page.
        {"Output", "Ausgabe"},
        {"Create an ISO image", "Ein ISO-Abbild erstellen"},
        {"Write a disc image file", "Eine Abbilddatei der Disc schreiben"},
        {"Image file", "Abbilddatei"},
        {"Name of the ISO image", "Name des ISO-Abbilds"},
        {"Save to", "Speichern in"},
        {"Folder for the DVD files and the image", "Ordner für die DVD-Dateien und das Abbild"},
        {"Choose the folder", "Den Ordner wählen"},
        {"Disc", "Disc"},
        {"Burn to a disc", "Auf eine Disc brennen"},
        {"Burn the DVD to a disc", "Die DVD auf eine Disc brennen"},
        {"Disc label", "Disc-Name"},
        {"The name the disc shows", "Der Name, den die Disc zeigt"},
        {"Burner", "Brenner"},
        {"Burning engine", "Brennprogramm"},
        {"Drive", "Laufwerk"},
        {"Drive to burn with", "Laufwerk zum Brennen"},
        {"Erase a rewritable disc first", "Wiederbeschreibbare Disc zuerst löschen"},
        {"Erase a disc that is not blank before burning", "Eine nicht leere Disc vor dem Brennen löschen"},
        {"When everything is ready, press Burn DVD.", "Wenn alles bereit ist, auf DVD brennen klicken."},
        {"The DVD folder is written first; the ISO image and the disc are made from it. "
         "Keep the computer awake until the progress window says the task has finished.",
         "Zuerst wird der DVD-Ordner geschrieben, daraus entstehen das ISO-Abbild und die Disc. "
         "Der Computer sollte wach bleiben, bis das Fortschrittsfenster das Ende meldet."},
        // Menu bar.
        {"File", "Datei"},
        {"Edit", "Bearbeiten"},
        {"Tools", "Extras"},
        {"Help", "Hilfe"},
        {"Open Project(&O)", "Projekt öffnen(&O)"},
        {"Save Project(&S)", "Projekt speichern(&S)"},
        {"Exit(&E)", "Beenden(&E)"},
        {"Source(&S)", "Quellen(&Q)"},
        {"Menu(&M)", "Menü(&M)"},
        {"Setting(&C)", "Einstellungen(&E)"},
        {"Burning(&B)", "Brennen(&B)"},
        {"Language(&L)", "Sprache(&S)"},
        {"Upgrade(&U)", "Aktualisieren(&A)"},
        {"About(&A)", "Über(&Ü)"},
        {"Online Help(&O)", "Online-Hilfe(&H)"},
        {"English", "Englisch"},
        {"German", "Deutsch"},
        {"English (United States)", "Englisch (Vereinigte Staaten)"},
        {"German (Germany)", "Deutsch (Deutschland)"},
        // Common dialogs.
        {"OK", "OK"},
        {"&Abort", "&Abbrechen"},
        {"&Retry", "&Wiederholen"},
        {"&Ignore", "&Ignorieren"},
        {"&Yes", "&Ja"},
        {"&No", "&Nein"},
        {"Error", "Fehler"},
        {"&Open", "Ö&ffnen"},
        {"&Save", "&Speichern"},
        {"Open", "Öffnen"},
        {"Save As", "Speichern unter"},
        {"Up", "Nach oben"},
        {"File name:", "Dateiname:"},
        {"File type:", "Dateityp:"},
        {"The path does not exist.", "Der Pfad existiert nicht."},
        {"Check the path and try again.", "Prüfen Sie den Pfad und versuchen Sie es erneut."},
        {"The file was not found.", "Die Datei wurde nicht gefunden."},
        {"Check the file name and try again.", "Prüfen Sie den Dateinamen und versuchen Sie es erneut."},
        {"%s already exists.", "%s ist bereits vorhanden."},
        {"Do you want to replace it?", "Möchten Sie sie ersetzen?"},
        {"Choose a folder", "Ordner wählen"},
        {"Folder:", "Ordner:"},
        {"The folder does not exist.", "Der Ordner existiert nicht."},
        {"Project file(*.kzv)", "Projektdatei(*.kzv)"},
        {"Supported Files", "Unterstützte Dateien"},
        {"Real Media Files(*.RM;*.RMVB)", "Real-Media-Dateien(*.RM;*.RMVB)"},
        {"Windows AVI Files(*.AVI)", "Windows-AVI-Dateien(*.AVI)"},
        {"Windows Media Video Files(*.WMV)", "Windows-Media-Videodateien(*.WMV)"},
        {"Advanced System Format(*.ASF)", "Advanced System Format(*.ASF)"},
        {"MPEG(*.MPG;*.MPEG;*.MPE;*.M1V;*.MPV2)", "MPEG(*.MPG;*.MPEG;*.MPE;*.M1V;*.MPV2)"},
        {"MPEG4 Files(*.MP4)", "MPEG4-Dateien(*.MP4)"},
        {"VCD(*.DAT)", "VCD(*.DAT)"},
        {"FLV(*.FLV)", "FLV(*.FLV)"},
        {"Quicktime Files(*.MOV)", "Quicktime-Dateien(*.MOV)"},
        {"DVD(*.VOB)", "DVD(*.VOB)"},
        {"Matroska Files(*.MKV)", "Matroska-Dateien(*.MKV)"},
        {"All Files(*.*)", "Alle Dateien(*.*)"},
        {"Windows Bitmap(*.BMP)", "Windows-Bitmap(*.BMP)"},
        {"JPEG(*.JPG;*.JPEG)", "JPEG(*.JPG;*.JPEG)"},
        {"Tagged Image Files(*.TIF;*.TIFF)", "TIFF-Bilder(*.TIF;*.TIFF)"},
        {"PNG(*.PNG)", "PNG(*.PNG)"},
        {"All Files", "Alle Dateien"},
        {"MP3", "MP3"},
        {"Open a video", "Video öffnen"},
        {"Videos", "Videos"},
        {"The help page %s could not be opened.", "Die Hilfeseite %s ließ sich nicht öffnen."},
        {"The folder \"%s\" does not exist. Do you want to make it?",
         "Den Ordner „%s“ gibt es nicht. Möchten Sie ihn anlegen?"},
        {"The folder \"%s\" could not be made.", "Der Ordner „%s“ ließ sich nicht anlegen."},
        {"About %s", "Über %s"},
        {"Begin Encode Audios...", "Der Ton wird kodiert..."},
        {"Title: %d of %d ,chapter: %d of %d", "Titel %d von %d, Kapitel %d von %d"},
        {" Encode title: %d ,chapter: %d failed.", "Titel %d, Kapitel %d: Kodieren fehlgeschlagen."},
        {" Muxing title %d's streams", "Bild und Ton von Titel %d werden zusammengeführt"},
        {"Error: menu page %d of %d, with the background picture %s, failed.",
         "Fehler: Menüseite %d von %d mit dem Hintergrundbild %s ist fehlgeschlagen."},
        {"Title: %d of %d,  chapter: %d of %d ", "Titel %d von %d, Kapitel %d von %d"},
        {"Error: Encode title: %d ,chapter: %d failed.", "Fehler: Titel %d, Kapitel %d: Kodieren fehlgeschlagen."},
        {"Missing stream of title: %d ,chapter: %d.", "Titel %d, Kapitel %d: Ein Datenstrom fehlt."},
        {"the tool %s is missing: there is no program %s in the program folder",
         "Das Werkzeug %s fehlt: Das Programm %s ist nicht im Programmordner."},
        {"the disk of the folder %s is full; make room on it or choose another folder",
         "Das Laufwerk des Ordners %s ist voll; schaffen Sie dort Platz oder wählen Sie einen anderen Ordner."},
        {"not enough free space in %s for the build: about %s needed, %s free",
         "Zu wenig freier Platz in %s für die Erstellung: etwa %s nötig, %s frei."},
        {"title %d, chapter %d: the file %s changed or disappeared during the build",
         "Titel %d, Kapitel %d: Die Datei %s wurde während der Erstellung geändert oder entfernt."},
        {"cannot start %s: %s", "%s kann nicht gestartet werden: %s"},
        {"Concat audio has finished.", "Der Ton ist zusammengefügt."},
        {"Concat videos Finished.", "Die Videos sind zusammengefügt."},
        {"Encode Audios has finished.", "Der Ton ist kodiert."},
        {"Encode videos has finished.", "Die Videos sind kodiert."},
        {"General dvd files finished.", "Die DVD-Dateien sind fertig."},
        {"General menu video finished.", "Das Menüvideo ist fertig."},
        {"It is Concating Videos...", "Die Videos werden zusammengefügt..."},
        {"It is Muxing streams ...", "Bild und Ton werden zusammengeführt..."},
        {"It is concating the Audio...", "Der Ton wird zusammengefügt..."},
        {"It is generaling dvd files", "Die DVD-Dateien werden erstellt"},
        {"It is generaling menu video", "Das Menüvideo wird erstellt"},
        {"Muxing streams has finished.", "Bild und Ton sind zusammengeführt."},
        {"No menu pages were written.", "Es wurden keine Menüseiten geschrieben."},
        {"The DVD-Video folder was not made.", "Der DVD-Video-Ordner wurde nicht erstellt."},
        // Menu templates.
        {"Plain", "Schlicht"},
        {"No menu: the disc starts with the first title.", "Kein Menü: Die Disc beginnt mit dem ersten Titel."},
        {"Evening", "Abend"},
        {"Six titles a page on a dusk gradient — five buttons.",
         "Sechs Titel je Seite vor Abendrot — fünf Tasten."},
        {"Meadow", "Wiese"},
        {templatetext::kCopyrights, "\xC2\xA9 Daskeno-Entwickler"},
        {"Four titles a page over a green field — three buttons.",
         "Vier Titel je Seite über einer Wiese — drei Tasten."},
    };
    // Built once, like ProgramTexts. WriteLanguageFiles copies it before adding the snapshot
    // texts, so this table itself is never changed.
    return de;
}

// The texts of every section in first-seen order, without repeats.
std::vector<std::pair<std::string, std::vector<std::string>>> CollectTexts()
{
    // A vector of pairs rather than a map, so sections and texts keep the order they are first met
    // in instead of being sorted by name; each lookup is a linear search.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    // Adds one text to a section, creating the section the first time its name is seen.
    auto add = [&sections](const std::string& section, const std::string& text) {
        // An empty caption or tooltip would give a line with an empty key, so it is skipped.
        if (text.empty())
            return;
        auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == section; });
        // A new section goes to the end. The iterator is taken again afterwards because push_back
        // may move the elements and leave the old iterator dangling.
        if (it == sections.end()) {
            sections.push_back({section, {}});
            it = sections.end() - 1;
        }
        // Duplicates are dropped within a section only, so a text used by two windows appears
        // under each of them.
        if (std::find(it->second.begin(), it->second.end(), text) == it->second.end())
            it->second.push_back(text);
    };
    // Skin dialogs come first, so their sections lead the file. Within a dialog, each control adds
    // its caption, then its tooltip, then its items.
    for (const Dialog& d : DefaultSkinDialogs()) {
        for (const Control& c : d.controls) {
            add(d.section, c.caption);
            add(d.section, c.tooltip);
            for (const auto& item : c.items)
                add(d.section, item);
        }
    }
    // Tooltips chosen by value through an enumeration.
    for (const char* tip : {"Play", "Pause", "Sound on", "Mute"})
        add("DVDSource", tip);
    // Program texts follow in ProgramTexts' order. A section the skin already has gets these texts
    // appended after its skin texts.
    for (const auto& [section, texts] : ProgramTexts())
        for (const auto& t : texts)
            add(section, t);
    // The shipped templates: names in the template list, descriptions on the menu page.
    for (const auto& t : templatetext::kTemplates) {
        // Template names go to the template list's section and descriptions to DVDMenu, each kept
        // once per section.
        add("MenuTemplateList", t.name);
        add("DVDMenu", t.description);
    }
    // Added through the same constant German() uses as its key, so the lookup for Deutsch.ini
    // finds it.
    add("DVDMenu", templatetext::kCopyrights);
    // Returned by value; WriteLanguageFiles extends this list before writing.
    return sections;
}

// A text on one line of the file: line breaks and backslashes escaped.
std::string Escaped(const std::string& text)
{
    // Round-trips through wide text because EscapeProfileText works on wide strings. Both key and
    // value go through it, so a key holding a line break, such as the project-save message, is
    // written escaped on one line.
    return WideToUtf8(EscapeProfileText(Utf8ToWide(text)));
}

// Writes one language file: a comment header, a LanguageInfo section with the given LCID and name,
// then every section as key=value lines with a blank line after each. With translation null each
// text is its own value; otherwise every text must be a key in the map, or a runtime_error names
// the text and its section.
void WriteFile(const fs::path& path, const std::string& lcid, const std::string& name,
               const std::vector<std::pair<std::string, std::vector<std::string>>>& sections,
               const std::map<std::string, std::string>* translation)
{
    // Binary mode keeps the '\n' endings exactly as written, and trunc replaces an older file of
    // the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "; Texts of Daskeno's user interface. Each section is a window's skin section,\n"
           "; MenuBar or MiscStrings; each line is the English text, '=' and its translation.\n\n";
    // LCID and Name are written as given; WriteLanguageFiles passes one pair for the English file
    // and one for the German file.
    out << "[LanguageInfo]\nLCID=" << lcid << "\nName=" << name << "\n\n";
    // Sections come out in the collected order, each once, because the list was deduplicated by
    // name when it was built.
    for (const auto& [section, texts] : sections) {
        out << "[" << section << "]\n";
        for (const auto& t : texts) {
            std::string value = t;
            if (translation) {
                auto it = translation->find(t);
                // A missing key aborts the whole file. Adding a text to any source CollectTexts
                // reads, or to the snapshot texts, without a German entry makes WriteLanguageFiles
                // throw.
                if (it == translation->end())
                    throw std::runtime_error("no German text for \"" + t + "\" in " + section);
                value = it->second;
            }
            // Key and value are escaped the same way, so in the English file both sides of each
            // line are identical strings.
            out << Escaped(t) << "=" << Escaped(value) << "\n";
        }
        out << "\n";
    }
    // Stream errors are checked once, after the last write; a file that could not be opened makes
    // every write do nothing and is reported here too.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// create_directories makes every missing parent folder and throws filesystem_error if it cannot; a
// folder that already exists is fine.
void WriteLanguageFiles(const fs::path& folder)
{
    fs::create_directories(folder);
    // The program's texts are collected before the snapshot texts are merged, so the program's
    // sections keep their place at the front.
    auto sections = CollectTexts();
    // The snapshot module's windows; a section name both programs use is one section.
    for (auto& [name, texts] : SnapshotTexts()) {
        // A snapshot section whose name the program already uses gets its texts appended to that
        // section, skipping texts it already holds. Any other name becomes a new section at the
        // end.
        auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == name; });
        if (it == sections.end())
            it = sections.insert(sections.end(), {name, {}});
        for (const std::string& text : texts)
            if (std::find(it->second.begin(), it->second.end(), text) == it->second.end())
                it->second.push_back(text);
    }
    // A copy, because German() returns a constant shared table.
    std::map<std::string, std::string> german = German();
    // insert leaves existing keys alone, so where both tables translate the same English text, the
    // program's German text is kept.
    german.insert(SnapshotGerman().begin(), SnapshotGerman().end());
    // English is written first and uses no table, so a missing text cannot stop it. If the German
    // file then throws, English.ini is already written.
    WriteFile(folder / "English.ini", "1033", "English", sections, nullptr);
    WriteFile(folder / "Deutsch.ini", "1031", "Deutsch", sections, &german);
}

}  // namespace skinart
