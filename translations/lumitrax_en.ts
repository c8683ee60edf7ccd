<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>MessageBox</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TAppEx</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Unbekannter Fehler</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>TIniFile</name>
    <message>
        <source>Zeilenumbruch in Name oder Wert</source>
        <translation>line break in name or value</translation>
    </message>
    <message>
        <source>keine gewöhnliche Datei</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht geschrieben werden: </source>
        <translation>The file %1 cannot be written: </translation>
    </message>
</context>
<context>
    <name>TRegistry</name>
    <message>
        <source>Ungültiger Datentyp für &apos;%s&apos;</source>
        <translation>Invalid data type for &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Konnte Daten für &apos;%s&apos; nicht lesen</source>
        <translation>Could not read data for &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Konnte Daten für &apos;%s&apos; nicht setzen</source>
        <translation>Could not set data for &apos;%s&apos;</translation>
    </message>
</context>
<context>
    <name>TTextFile</name>
    <message>
        <source>Datei nicht gefunden</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Ungültiger Dateiname</source>
        <translation>Invalid file name</translation>
    </message>
    <message>
        <source>Zu viele geöffnete Dateien</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>Dateizugriff verweigert</source>
        <translation>File access denied</translation>
    </message>
    <message>
        <source>Versuch hinter dem Dateiende zu lesen</source>
        <translation>Read beyond end of file</translation>
    </message>
    <message>
        <source>Zu wenig Speicherplatz</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>Ungültige numerische Eingabe</source>
        <translation>Invalid numeric input</translation>
    </message>
    <message>
        <source>E/A-Fehler %1</source>
        <translation>I/O error %1</translation>
    </message>
</context>
<context>
    <name>TermsOfUse</name>
    <message>
        <source>Lumitrax – Nutzungsbedingungen

Lumitrax ist Freeware.
Sie dürfen das Programm kostenlos privat und gewerblich nutzen.

Haftungsausschluss
Das Programm wird so zur Verfügung gestellt, wie es ist, ohne jede Gewährleistung.
Der Autor haftet nicht für Schäden an Hard- und Software, für Datenverluste oder für andere Folgen, die aus der Benutzung oder der Unmöglichkeit der Benutzung entstehen.
Die Benutzung erfolgt auf eigene Gefahr.

Weitergabe
Sie dürfen Lumitrax beliebig weitergeben, wenn alle Dateien vollständig und unverändert bleiben.
Für die Weitergabe darf kein Geld verlangt werden, ausgenommen eine Gebühr für den Datenträger.
Die Aufnahme in Sammlungen auf CD-ROM oder im Internet ist erlaubt.
Über eine kurze Nachricht freuen wir uns.

Fragen, Anregungen und Fehlerberichte sind willkommen:

Internet: </source>
        <translation>Lumitrax – Terms of use

Lumitrax is freeware.
You may use the program free of charge, privately and commercially.

Disclaimer
The program is provided as it is, without any warranty.
The author is not liable for damage to hardware or software, for loss of data or for any other consequences of using the program or of being unable to use it.
You use it at your own risk.

Passing it on
You may pass Lumitrax on as you like, as long as all files stay complete and unchanged.
No money may be asked for passing it on, except a fee for the medium.
Including it in collections on CD-ROM or on the Internet is allowed.
We are glad to get a short message.

Questions, suggestions and bug reports are welcome:

Web: </translation>
    </message>
    <message>
        <source>
e-Mail: </source>
        <translation>
E-mail: </translation>
    </message>
</context>
<context>
    <name>TfrmInfo</name>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Eingabe- oder Escape-Taste schließt das Fenster; die Kontextmenü-Taste bietet die Adressen des Herstellers an</source>
        <translation>Enter or Escape closes the window; the context menu key offers the maker&apos;s addresses</translation>
    </message>
    <message>
        <source>Systemressourcen im Infobereich. Lumitrax Software, Freeware</source>
        <translation>System resources in the notification area. Lumitrax Software, freeware</translation>
    </message>
    <message>
        <source>Maustaste drücken, um Fenster zu verschieben</source>
        <translation>Hold the mouse button down to move the window</translation>
    </message>
    <message>
        <source>Fenster schließen</source>
        <translation>Close window</translation>
    </message>
    <message>
        <source>Immer im Blick, was noch frei ist.</source>
        <translation>Always in view: what is still free.</translation>
    </message>
    <message>
        <source>Nutzungsbedingungen</source>
        <translation>Terms of use</translation>
    </message>
    <message>
        <source>Nutzungsbedingungen blättern</source>
        <translation>Scroll the terms of use</translation>
    </message>
    <message>
        <source>Adresse im &amp;Browser öffnen</source>
        <translation>Open the address in the &amp;browser</translation>
    </message>
    <message>
        <source>Adresse &amp;kopieren</source>
        <translation>&amp;Copy the address</translation>
    </message>
    <message>
        <source>e-Mail an Adresse &amp;senden</source>
        <translation>&amp;Send an e-mail to the address</translation>
    </message>
    <message>
        <source>&amp;e-Mail-Adresse kopieren</source>
        <translation>Copy the &amp;e-mail address</translation>
    </message>
    <message>
        <source>Systemressourcen
im Infobereich</source>
        <translation>System resources in
the notification area</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>&amp;Beenden</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Einstellungen</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>&amp;Info über ...</source>
        <translation>&amp;About ...</translation>
    </message>
    <message>
        <source>Einstellungen &amp;lesen</source>
        <translation>&amp;Read settings</translation>
    </message>
    <message>
        <source>Einstellungen sch&amp;reiben</source>
        <translation>&amp;Write settings</translation>
    </message>
    <message>
        <source>Auslagerungsdatei – Lumitrax</source>
        <translation>Swap – Lumitrax</translation>
    </message>
    <message>
        <source>Systemresourcen – Lumitrax</source>
        <translation>System resources – Lumitrax</translation>
    </message>
    <message>
        <source>Hauptspeicher – Lumitrax</source>
        <translation>Memory – Lumitrax</translation>
    </message>
    <message>
        <source>Prozessor – Lumitrax</source>
        <translation>Processor – Lumitrax</translation>
    </message>
    <message>
        <source>Die Einstellungen können nicht geschrieben werden. Bitte prüfen Sie, ob der Datenträger schreibgeschützt ist.</source>
        <translation>The settings cannot be written. Please check whether the disk is write-protected.</translation>
    </message>
    <message>
        <source>Schreibfehler</source>
        <translation>Write error</translation>
    </message>
    <message>
        <source>Symbol für %1</source>
        <translation>Icon for %1</translation>
    </message>
    <message>
        <source>Sy&amp;mbole</source>
        <translation>Ico&amp;ns</translation>
    </message>
    <message>
        <source>Informationen anzeigen zu folgenden Systemteilen:</source>
        <translation>Show information about these parts of the system:</translation>
    </message>
    <message>
        <source>Systemresourcen</source>
        <translation>System resources</translation>
    </message>
    <message>
        <source>&amp;Systemresourcen</source>
        <translation>&amp;System resources</translation>
    </message>
    <message>
        <source>Auslagerungsdatei</source>
        <translation>Swap</translation>
    </message>
    <message>
        <source>&amp;Auslagerungsdatei</source>
        <translation>S&amp;wap</translation>
    </message>
    <message>
        <source>RAM-Auslastung</source>
        <translation>RAM usage</translation>
    </message>
    <message>
        <source>&amp;RAM-Auslastung</source>
        <translation>&amp;RAM usage</translation>
    </message>
    <message>
        <source>Prozessor(en)auslastung</source>
        <translation>Processor load</translation>
    </message>
    <message>
        <source>&amp;Prozessor(en)auslastung</source>
        <translation>&amp;Processor load</translation>
    </message>
    <message>
        <source>Andere &amp;Einstellungen</source>
        <translation>Other s&amp;ettings</translation>
    </message>
    <message>
        <source>Legen Sie hier das Abfrageintervall fest. Ein kleines Intervall kann die Systembelastung erhöhen.</source>
        <translation>Set the refresh interval here. A short interval can add to the load on the system.</translation>
    </message>
    <message>
        <source>Ab&amp;frage alle</source>
        <translation>E&amp;very</translation>
    </message>
    <message>
        <source>Abfrage-Intervall erhöhen</source>
        <translation>Increase the refresh interval</translation>
    </message>
    <message>
        <source>Abfrage-Intervall verringern</source>
        <translation>Decrease the refresh interval</translation>
    </message>
    <message>
        <source>Abfrage alle</source>
        <translation>Refresh every</translation>
    </message>
    <message>
        <source>Millisekunden, von 50 bis 5.000, mit den Pfeiltasten in Schritten von 10</source>
        <translation>milliseconds, from 50 to 5,000, in steps of 10 with the arrow keys</translation>
    </message>
    <message>
        <source>Millisekunden</source>
        <translation>milliseconds</translation>
    </message>
    <message>
        <source>Beim Systems&amp;tart Lumitrax starten</source>
        <translation>S&amp;tart Lumitrax at logon</translation>
    </message>
    <message>
        <source>&amp;Größenangaben gegebenenfalls konvertieren</source>
        <translation>&amp;Convert sizes where useful</translation>
    </message>
    <message>
        <source>Werte anzeigen:</source>
        <translation>Show values:</translation>
    </message>
    <message>
        <source>&amp;frei</source>
        <translation>&amp;free</translation>
    </message>
    <message>
        <source>be&amp;legt</source>
        <translation>&amp;used</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Es sind keine Anzeigen ausgewählt. Dadurch wird die Lumitrax beendet. Soeben veränderte Einstellungen werden nicht gespeichert.</source>
        <translation>No indicators are selected, so Lumitrax will quit. Settings just changed will not be saved.</translation>
    </message>
    <message>
        <source>Lumitrax beenden</source>
        <translation>Quit Lumitrax</translation>
    </message>
    <message>
        <source>Swap: </source>
        <translation>Swap: </translation>
    </message>
    <message>
        <source> % frei (</source>
        <translation> % free (</translation>
    </message>
    <message>
        <source> von </source>
        <translation> of </translation>
    </message>
    <message>
        <source> belegt (</source>
        <translation> used (</translation>
    </message>
    <message>
        <source>System: </source>
        <translation>System: </translation>
    </message>
    <message>
        <source> frei (GDI: </source>
        <translation> free (GDI: </translation>
    </message>
    <message>
        <source> User: </source>
        <translation> User: </translation>
    </message>
    <message>
        <source> % belegt (GDI: </source>
        <translation> % used (GDI: </translation>
    </message>
    <message>
        <source> % User: </source>
        <translation> % User: </translation>
    </message>
    <message>
        <source>RAM: </source>
        <translation>RAM: </translation>
    </message>
    <message>
        <source> frei (</source>
        <translation> free (</translation>
    </message>
    <message>
        <source> % belegt (</source>
        <translation> % used (</translation>
    </message>
    <message>
        <source> CPU(s) - frei:</source>
        <translation> CPU(s) - free:</translation>
    </message>
    <message>
        <source> CPU(s) - Auslastung:</source>
        <translation> CPU(s) - load:</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>keine grafische Anzeige erreichbar (DISPLAY ist nicht gesetzt)</source>
        <translation>no graphical display reachable (DISPLAY is not set)</translation>
    </message>
    <message>
        <source>die Verbindung zur grafischen Anzeige ist abgebrochen (X-Server unter DISPLAY=%1 beendet); Lumitrax endet</source>
        <translation>the connection to the graphical display broke off (the X server at DISPLAY=%1 ended); Lumitrax ends</translation>
    </message>
    <message>
        <source>keine grafische Anzeige erreichbar (X-Server unter DISPLAY=%1 antwortet nicht)</source>
        <translation>no graphical display reachable (the X server at DISPLAY=%1 does not answer)</translation>
    </message>
    <message>
        <source>kein Kanal für Endesignale (%1), sie werden alle 200 ms abgefragt</source>
        <translation>no channel for the end signals (%1); they are polled every 200 ms</translation>
    </message>
    <message>
        <source>die Symbole kommen ohne ihn aus</source>
        <translation>the icons do without it</translation>
    </message>
    <message>
        <source>der Sitzungsbus (%1) antwortet nicht</source>
        <translation>the session bus (%1) does not answer</translation>
    </message>
    <message>
        <source>der Sitzungsbus (%1) antwortet unverständlich</source>
        <translation>the session bus (%1) answers garbled</translation>
    </message>
</context>
</TS>
