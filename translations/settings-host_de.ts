<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>BatchRun</name>
    <message>
        <source>--click %1: module %2 has no axis %3</source>
        <translation>--click %1: Modul %2 hat keine Achse %3</translation>
    </message>
    <message>
        <source>--click %1: the page of axis %2 has no widget &quot;%3&quot;</source>
        <translation>--click %1: die Seite von Achse %2 hat kein Element „%3“</translation>
    </message>
    <message>
        <source>--click %1: &quot;%2&quot; is a %3, not a button or check box</source>
        <translation>--click %1: „%2“ ist ein %3, keine Schaltfläche und kein Kontrollkästchen</translation>
    </message>
    <message>
        <source>--click %1: &quot;%2&quot; is hidden, so it cannot be clicked</source>
        <translation>--click %1: „%2“ ist verborgen und kann daher nicht angeklickt werden</translation>
    </message>
    <message>
        <source>--click %1: &quot;%2&quot; is disabled, so it cannot be clicked</source>
        <translation>--click %1: „%2“ ist deaktiviert und kann daher nicht angeklickt werden</translation>
    </message>
    <message>
        <source>--click %1: the module did not take the change: %2</source>
        <translation>--click %1: das Modul hat die Änderung nicht übernommen: %2</translation>
    </message>
    <message>
        <source>--click %1: the change did not reach the module</source>
        <translation>--click %1: die Änderung hat das Modul nicht erreicht</translation>
    </message>
    <message>
        <source>the line to module %1 was lost: %2</source>
        <translation>die Verbindung zu Modul %1 ist verloren: %2</translation>
    </message>
    <message>
        <source>No display: the pages were rendered offscreen to %1</source>
        <translation>Keine Anzeige: die Seiten wurden unsichtbar gezeichnet und nach %1 geschrieben</translation>
    </message>
    <message>
        <source>the dump could not be written to standard output</source>
        <translation>die Ausgabe konnte nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>%1 of %2 values could not be read from %3</source>
        <translation>%1 von %2 Werten konnten nicht von %3 gelesen werden</translation>
    </message>
    <message>
        <source>screenshot folder %1 cannot be created</source>
        <translation>der Ordner für Bildschirmfotos %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>screenshot %1 cannot be written</source>
        <translation>das Bildschirmfoto %1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>no answer from the module</source>
        <translation>keine Antwort vom Modul</translation>
    </message>
    <message>
        <source>the module saw a checksum error</source>
        <translation>das Modul hat einen Prüfsummenfehler erkannt</translation>
    </message>
    <message>
        <source>the module does not know the command</source>
        <translation>das Modul kennt den Befehl nicht</translation>
    </message>
    <message>
        <source>the module has no such parameter</source>
        <translation>das Modul hat keinen solchen Parameter</translation>
    </message>
    <message>
        <source>value out of range</source>
        <translation>Wert außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>the parameter is read-only</source>
        <translation>der Parameter ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the module did not answer in time</source>
        <translation>das Modul hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the answer was corrupt or did not match the request</source>
        <translation>die Antwort war beschädigt oder passte nicht zur Anfrage</translation>
    </message>
    <message>
        <source>the module is disconnected</source>
        <translation>das Modul ist getrennt</translation>
    </message>
    <message>
        <source>the module is not answering</source>
        <translation>das Modul antwortet nicht</translation>
    </message>
    <message>
        <source>status %1</source>
        <translation>Status %1</translation>
    </message>
</context>
<context>
    <name>HostSession</name>
    <message>
        <source>the list could not be written to standard output</source>
        <translation>die Liste konnte nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>settings file %1 cannot be read</source>
        <translation>die Einstellungsdatei %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>settings file %1 is not a settings file this program can read</source>
        <translation>die Einstellungsdatei %1 ist keine Einstellungsdatei, die dieses Programm lesen kann</translation>
    </message>
    <message>
        <source>%1 parameter reads of module %2 failed</source>
        <translation>%1 Parameter von Modul %2 konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>module type %1, firmware version %2 on %3: using %4</source>
        <translation>Modultyp %1, Firmware-Version %2 an %3: verwende %4</translation>
    </message>
    <message>
        <source>type %1 (%2)</source>
        <translation>Typ %1 (%2)</translation>
    </message>
    <message>
        <source>type %1</source>
        <translation>Typ %1</translation>
    </message>
    <message>
        <source>module %1 is type %2, but the module at address %3 on %4 is %5</source>
        <translation>Modul %1 ist vom Typ %2, aber das Modul an Adresse %3 an %4 hat %5</translation>
    </message>
    <message>
        <source>--set %1: %2</source>
        <translation>--set %1: %2</translation>
    </message>
    <message>
        <source>the %1 tool does not serve module %2: its variant is %3, the tool serves variants %4</source>
        <translation>das Werkzeug %1 bedient Modul %2 nicht: dessen Variante ist %3, das Werkzeug bedient die Varianten %4</translation>
    </message>
    <message>
        <source>the %1 tool made no page for axis %2</source>
        <translation>das Werkzeug %1 hat keine Seite für Achse %2 erstellt</translation>
    </message>
    <message>
        <source>the settings could not be written to %1</source>
        <translation>die Einstellungen konnten nicht nach %1 geschrieben werden</translation>
    </message>
</context>
<context>
    <name>HostWindow</name>
    <message>
        <source>Stepper settings</source>
        <translation>Schrittmotor-Einstellungen</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Stepper settings – %1</source>
        <translation>Schrittmotor-Einstellungen – %1</translation>
    </message>
    <message>
        <source>Connected: %1, firmware %2</source>
        <translation>Verbunden: %1, Firmware %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Model::BaseXMLParameter</name>
    <message>
        <source>not read from the module yet</source>
        <translation>noch nicht vom Modul gelesen</translation>
    </message>
    <message>
        <source>the line to the module is lost</source>
        <translation>die Verbindung zum Modul ist verloren</translation>
    </message>
    <message>
        <source>no answer from the module</source>
        <translation>keine Antwort vom Modul</translation>
    </message>
    <message>
        <source>refused by the module with status %1</source>
        <translation>vom Modul mit Status %1 abgelehnt</translation>
    </message>
</context>
<context>
    <name>Model::KAVIParameter</name>
    <message>
        <source>the module has no parameter &quot;%1&quot;</source>
        <translation>das Modul hat keinen Parameter „%1“</translation>
    </message>
</context>
<context>
    <name>ModuleConnection</name>
    <message>
        <source>not connected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <source>only a simulated module can be set</source>
        <translation>nur ein simuliertes Modul kann gesetzt werden</translation>
    </message>
    <message>
        <source>module %1 has no axis %2 (axes 0 to %3)</source>
        <translation>Modul %1 hat keine Achse %2 (Achsen 0 bis %3)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no controller role</source>
        <translation>„%1“ ist keine Rolle des Achscontrollers</translation>
    </message>
    <message>
        <source>module %1 has no parameter &quot;%2&quot;</source>
        <translation>Modul %1 hat keinen Parameter „%2“</translation>
    </message>
    <message>
        <source>%1 cannot be read, so the pages would never see it</source>
        <translation>%1 kann nicht gelesen werden, die Seiten würden den Wert also nie sehen</translation>
    </message>
    <message>
        <source>%1 must be from %2 to %3</source>
        <translation>%1 muss zwischen %2 und %3 liegen</translation>
    </message>
    <message>
        <source>%1 could not be read back: %2</source>
        <translation>%1 konnte nicht zurückgelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>SerialLink</name>
    <message>
        <source>the module at address %1 on %2 did not say what it is: %3</source>
        <translation>das Modul an Adresse %1 an %2 hat nicht gesagt, was es ist: %3</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Module not answering since %1, retrying</source>
        <translation>Modul antwortet seit %1 nicht, neuer Versuch läuft</translation>
    </message>
    <message>
        <source>Line lost</source>
        <translation>Verbindung verloren</translation>
    </message>
</context>
<context>
    <name>SerialTransport</name>
    <message>
        <source>Cannot open %1: there is no such device</source>
        <translation>%1 kann nicht geöffnet werden: dieses Gerät gibt es nicht</translation>
    </message>
    <message>
        <source>Cannot open %1: %2 is in use by another program</source>
        <translation>%1 kann nicht geöffnet werden: %2 wird von einem anderen Programm benutzt</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot set up %1 for %2 baud: %3</source>
        <translation>%1 kann nicht auf %2 Baud eingestellt werden: %3</translation>
    </message>
    <message>
        <source>%1 at %2 baud</source>
        <translation>%1 mit %2 Baud</translation>
    </message>
    <message>
        <source>%1 is disconnected (%2)</source>
        <translation>%1 ist getrennt (%2)</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Variant</source>
        <translation>Variante</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Published values</source>
        <translation>Veröffentlichte Werte</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Achse</translation>
    </message>
    <message>
        <source>IRun</source>
        <translation>IRun</translation>
    </message>
    <message>
        <source>IHold</source>
        <translation>IHold</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
    <message>
        <source>%1 A</source>
        <translation>%1 A</translation>
    </message>
    <message>
        <source>%1: message %2: %3</source>
        <translation>%1: Meldung %2: %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>ToolsInterface</name>
    <message>
        <source>Writing %1 failed: %2</source>
        <translation>Schreiben von %1 fehlgeschlagen: %2</translation>
    </message>
</context>
<context>
    <name>XmlParameterWidget</name>
    <message>
        <source>AP %1 (%2..%3)</source>
        <translation>AP %1 (%2..%3)</translation>
    </message>
    <message>
        <source>%1
No value: %2</source>
        <translation>%1
Kein Wert: %2</translation>
    </message>
</context>
</TS>
