<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AddressRange</name>
    <message>
        <source>&quot;%1&quot; is no address range: give one address or FIRST-LAST, e.g. 1-16</source>
        <translation>„%1“ ist kein Adressbereich: eine Adresse oder ERSTE-LETZTE angeben, z. B. 1-16</translation>
    </message>
    <message>
        <source>the address range %1 is outside %2-%3</source>
        <translation>der Adressbereich %1 liegt außerhalb von %2-%3</translation>
    </message>
    <message>
        <source>the address range %1 is reversed: the first address comes first</source>
        <translation>der Adressbereich %1 ist verkehrt herum: die erste Adresse kommt zuerst</translation>
    </message>
</context>
<context>
    <name>ChangesPanel</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Achse</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>Written</source>
        <translation>Geschrieben</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>&amp;Changes</source>
        <translation>Ä&amp;nderungen</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>nicht bekannt</translation>
    </message>
    <message>
        <source>%1 (undo)</source>
        <translation>%1 (Rückgängig)</translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1, rückgängig gemacht</translation>
    </message>
    <message>
        <source>Every write to a module is also kept in %1</source>
        <translation>Jeder Schreibvorgang auf ein Modul wird auch in %1 festgehalten</translation>
    </message>
</context>
<context>
    <name>ClickRun</name>
    <message>
        <source>--click %1: module %2 has no page for axis %3</source>
        <translation>--click %1: Modul %2 hat keine Seite für Achse %3</translation>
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
        <source>--click %1: module %2 has no axis %3</source>
        <translation>--click %1: Modul %2 hat keine Achse %3</translation>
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
    <message>
        <source>the run was stopped before it was confirmed</source>
        <translation>der Lauf wurde abgebrochen, bevor er bestätigt war</translation>
    </message>
    <message>
        <source>the line was lost after the request was sent</source>
        <translation>die Leitung ging verloren, nachdem die Anfrage gesendet war</translation>
    </message>
    <message>
        <source>the module did not store the value</source>
        <translation>das Modul hat den Wert nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>CommandLineRun</name>
    <message>
        <source>--record: module %1 has no page to record</source>
        <translation>--record: Modul %1 hat keine Seite zum Aufzeichnen</translation>
    </message>
    <message>
        <source>the dump could not be written to standard output</source>
        <translation>die Ausgabe konnte nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>--store: nothing was stored, as not every value written took</source>
        <translation>--store: nichts wurde gespeichert, da nicht jeder geschriebene Wert übernommen wurde</translation>
    </message>
</context>
<context>
    <name>ConfigActions</name>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>The configuration was not saved: %1</source>
        <translation>Die Konfiguration wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>The configuration cannot be compared: %1</source>
        <translation>Die Konfiguration kann nicht verglichen werden: %1</translation>
    </message>
    <message>
        <source>%1 could not be read from the module.</source>
        <translation>%1 Werte konnten nicht vom Modul gelesen werden.</translation>
    </message>
    <message>
        <source>The configuration cannot be applied: %1. Nothing was written.</source>
        <translation>Die Konfiguration kann nicht angewendet werden: %1. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The module already holds every value of %1</source>
        <translation>Das Modul hat bereits alle Werte aus %1</translation>
    </message>
    <message>
        <source>Writing the configuration…</source>
        <translation>Konfiguration wird geschrieben…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Another configuration action is still running</source>
        <translation>Eine andere Konfigurationsaktion läuft noch</translation>
    </message>
    <message>
        <source>No module is shown</source>
        <translation>Es wird kein Modul angezeigt</translation>
    </message>
    <message>
        <source>Saving was cancelled; no file was written</source>
        <translation>Das Speichern wurde abgebrochen; es wurde keine Datei geschrieben</translation>
    </message>
    <message>
        <source>The comparison was cancelled</source>
        <translation>Der Vergleich wurde abgebrochen</translation>
    </message>
    <message>
        <source>Applying was cancelled; nothing was written</source>
        <translation>Das Anwenden wurde abgebrochen; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>The module is no longer connected; nothing was written</source>
        <translation>Das Modul ist nicht mehr verbunden; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>Writing stopped after %1 of %2 values: %3</source>
        <translation>Das Schreiben endete nach %1 von %2 Werten: %3</translation>
    </message>
    <message>
        <source>Cancelled after %1 of %2 values were written</source>
        <translation>Abgebrochen, nachdem %1 von %2 Werten geschrieben wurden</translation>
    </message>
    <message>
        <source>Undo: write %1 back to %2 of axis %3 (now %4)</source>
        <translation>Rückgängig: %1 zurück in %2 von Achse %3 schreiben (jetzt %4)</translation>
    </message>
    <message>
        <source>%1 has no change to undo</source>
        <translation>%1 hat keine Änderung, die rückgängig gemacht werden kann</translation>
    </message>
    <message>
        <source>Undoing the change of %1 of axis %2…</source>
        <translation>Die Änderung von %1 der Achse %2 wird rückgängig gemacht…</translation>
    </message>
    <message>
        <source>The change of %1 of axis %2 was not undone: %3</source>
        <translation>Die Änderung von %1 der Achse %2 wurde nicht rückgängig gemacht: %3</translation>
    </message>
    <message>
        <source>The change of %1 of axis %2 was not undone: nothing was written</source>
        <translation>Die Änderung von %1 der Achse %2 wurde nicht rückgängig gemacht: es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>Undone: %1 of axis %2 is %3 again</source>
        <translation>Rückgängig gemacht: %1 der Achse %2 ist wieder %3</translation>
    </message>
    <message>
        <source>Saved as the module holds them, outside the description&apos;s range: %1</source>
        <translation>Gespeichert, wie das Modul sie hält, außerhalb des Bereichs der Beschreibung: %1</translation>
    </message>
    <message>
        <source>%1 has stored every value already</source>
        <translation>%1 hat schon jeden Wert gespeichert</translation>
    </message>
    <message>
        <source>Store in module</source>
        <translation>Im Modul speichern</translation>
    </message>
    <message numerus="yes">
        <source>Store %n value(s) of %1 in its permanent memory?</source>
        <translation>
            <numerusform>%n Wert von %1 in seinem dauerhaften Speicher speichern?</numerusform>
            <numerusform>%n Werte von %1 in seinem dauerhaften Speicher speichern?</numerusform>
        </translation>
    </message>
    <message>
        <source>The module starts with the stored values whenever it is switched on; what it had stored before is replaced. Each value is checked by restoring it.</source>
        <translation>Das Modul beginnt bei jedem Einschalten mit den gespeicherten Werten; was es vorher gespeichert hatte, wird ersetzt. Jeder Wert wird geprüft, indem er zurückgeholt wird.</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>The module is no longer connected; nothing was stored</source>
        <translation>Das Modul ist nicht mehr verbunden; nichts wurde gespeichert</translation>
    </message>
    <message>
        <source>Storing the values of %1…</source>
        <translation>Die Werte von %1 werden gespeichert…</translation>
    </message>
    <message>
        <source>Storing in %1 stopped after %2 of %3 values: %4</source>
        <translation>Das Speichern in %1 brach nach %2 von %3 Werten ab: %4</translation>
    </message>
    <message>
        <source>Storing in %1 was cancelled after %2 of %3 values</source>
        <translation>Das Speichern in %1 wurde nach %2 von %3 Werten abgebrochen</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) stored in %1</source>
        <translation>
            <numerusform>%n Wert in %1 gespeichert</numerusform>
            <numerusform>%n Werte in %1 gespeichert</numerusform>
        </translation>
    </message>
    <message>
        <source>axis %1, %2: %3</source>
        <translation>Achse %1, %2: %3</translation>
    </message>
    <message>
        <source>%1 of %2 values were not stored in %3:
%4</source>
        <translation>%1 von %2 Werten wurden nicht in %3 gespeichert:
%4</translation>
    </message>
    <message>
        <source>Revert to stored settings</source>
        <translation>Gespeicherte Einstellungen zurückholen</translation>
    </message>
    <message>
        <source>Take the values of %1 back from its permanent memory?</source>
        <translation>Die Werte von %1 aus seinem Festspeicher zurückholen?</translation>
    </message>
    <message>
        <source>Every value the module can store gets the value it starts with when switched on.</source>
        <translation>Jeder Wert, den das Modul speichern kann, erhält den Wert, mit dem es beim Einschalten startet.</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) written since the last store will be lost.</source>
        <translation>
            <numerusform>%n seit dem letzten Speichern geschriebener Wert geht verloren.</numerusform>
            <numerusform>%n seit dem letzten Speichern geschriebene Werte gehen verloren.</numerusform>
        </translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Zurückholen</translation>
    </message>
    <message>
        <source>The module is no longer connected; nothing was restored</source>
        <translation>Das Modul ist nicht mehr verbunden; nichts wurde zurückgeholt</translation>
    </message>
    <message>
        <source>Taking the values of %1 back from its permanent memory…</source>
        <translation>Die Werte von %1 werden aus seinem Festspeicher zurückgeholt…</translation>
    </message>
    <message>
        <source>Reverting %1 stopped after %2 of %3 values: %4</source>
        <translation>Das Zurückholen von %1 brach nach %2 von %3 Werten ab: %4</translation>
    </message>
    <message>
        <source>Reverting %1 was cancelled after %2 of %3 values</source>
        <translation>Das Zurückholen von %1 wurde nach %2 von %3 Werten abgebrochen</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) of %1 back from its permanent memory</source>
        <translation>
            <numerusform>%n Wert von %1 aus seinem Festspeicher zurückgeholt</numerusform>
            <numerusform>%n Werte von %1 aus seinem Festspeicher zurückgeholt</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2 values of %3 were not taken back:
%4</source>
        <translation>%1 von %2 Werten von %3 wurden nicht zurückgeholt:
%4</translation>
    </message>
    <message>
        <source>the description&apos;s defaults</source>
        <translation>den Vorgabewerten der Beschreibung</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Reading the values of %1…</source>
        <translation>Die Werte von %1 werden gelesen…</translation>
    </message>
    <message>
        <source>From %1 (saved from %2 on %3)</source>
        <translation>Aus %1 (gespeichert von %2 am %3)</translation>
    </message>
    <message>
        <source>From %1 (saved from %2)</source>
        <translation>Aus %1 (gespeichert von %2)</translation>
    </message>
    <message>
        <source>Warning: the file was saved from the module at address %1, not from this one at %2.</source>
        <translation>Warnung: die Datei wurde vom Modul an Adresse %1 gespeichert, nicht von diesem an %2.</translation>
    </message>
    <message>
        <source>Warning: the file was saved from firmware %1; %2 has firmware %3.</source>
        <translation>Warnung: die Datei wurde von Firmware %1 gespeichert; %2 hat Firmware %3.</translation>
    </message>
    <message>
        <source>Compared with %1</source>
        <translation>Verglichen mit %1</translation>
    </message>
    <message>
        <source>To %1</source>
        <translation>Nach %1</translation>
    </message>
    <message numerus="yes">
        <source>Saved %n values of %1 to %2</source>
        <translation>
            <numerusform>%n Wert von %1 in %2 gespeichert</numerusform>
            <numerusform>%n Werte von %1 in %2 gespeichert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The module and %1 agree in all %n values.</source>
        <translation>
            <numerusform>Das Modul und %1 stimmen in %n Wert überein.</numerusform>
            <numerusform>Das Modul und %1 stimmen in allen %n Werten überein.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 values differ from %2.</source>
        <translation>
            <numerusform>%n von %1 Werten weicht von %2 ab.</numerusform>
            <numerusform>%n von %1 Werten weichen von %2 ab.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n values of %1 differ from the module and will be written:</source>
        <translation>
            <numerusform>%n Wert aus %1 weicht vom Modul ab und wird geschrieben:</numerusform>
            <numerusform>%n Werte aus %1 weichen vom Modul ab und werden geschrieben:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All %n values took</source>
        <translation>
            <numerusform>Der %n Wert wurde übernommen</numerusform>
            <numerusform>Alle %n Werte wurden übernommen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 values did not take; the pages show what the module holds.</source>
        <translation>
            <numerusform>%n von %1 Werten wurde nicht übernommen; die Seiten zeigen, was das Modul enthält.</numerusform>
            <numerusform>%n von %1 Werten wurden nicht übernommen; die Seiten zeigen, was das Modul enthält.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ConfigDialog</name>
    <message>
        <source>Compare with configuration</source>
        <translation>Mit Konfiguration vergleichen</translation>
    </message>
    <message>
        <source>Apply configuration</source>
        <translation>Konfiguration anwenden</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Achse</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>not read</source>
        <translation>nicht gelesen</translation>
    </message>
    <message>
        <source>Wanted</source>
        <translation>Gewünscht</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>did not take</source>
        <translation>nicht übernommen</translation>
    </message>
</context>
<context>
    <name>ConfigJob</name>
    <message>
        <source>the module is no longer connected</source>
        <translation>das Modul ist nicht mehr verbunden</translation>
    </message>
</context>
<context>
    <name>ConfigReadJob</name>
    <message>
        <source>%1 of %2 values could not be read from %3 (%4)</source>
        <translation>%1 von %2 Werten konnten nicht von %3 gelesen werden (%4)</translation>
    </message>
</context>
<context>
    <name>ConfigRun</name>
    <message>
        <source>--save-config: %1; no file was written</source>
        <translation>--save-config: %1; es wurde keine Datei geschrieben</translation>
    </message>
    <message>
        <source>--save-config: %1</source>
        <translation>--save-config: %1</translation>
    </message>
    <message>
        <source>--diff-config: %1</source>
        <translation>--diff-config: %1</translation>
    </message>
    <message>
        <source>--diff-config: %1 of %2 values could not be read from %3</source>
        <translation>--diff-config: %1 von %2 Werten konnten nicht von %3 gelesen werden</translation>
    </message>
    <message>
        <source>--diff-config: the differences could not be written</source>
        <translation>--diff-config: die Unterschiede konnten nicht geschrieben werden</translation>
    </message>
    <message>
        <source>--save-config: saved as the module holds them, outside the description&apos;s range: %1</source>
        <translation>--save-config: gespeichert, wie das Modul sie hält, außerhalb des Bereichs der Beschreibung: %1</translation>
    </message>
    <message>
        <source>the module answered the write as done but holds another value</source>
        <translation>das Modul hat das Schreiben als erledigt beantwortet, hält aber einen anderen Wert</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n value(s) stored in the module&apos;s permanent memory</source>
        <translation>
            <numerusform>%1: %n Wert im dauerhaften Speicher des Moduls gespeichert</numerusform>
            <numerusform>%1: %n Werte im dauerhaften Speicher des Moduls gespeichert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n value(s) back from the module&apos;s permanent memory</source>
        <translation>
            <numerusform>%1: %n Wert aus dem Festspeicher des Moduls zurückgeholt</numerusform>
            <numerusform>%1: %n Werte aus dem Festspeicher des Moduls zurückgeholt</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, axis %3, %4: %5</source>
        <translation>%1: %2, Achse %3, %4: %5</translation>
    </message>
    <message>
        <source>%1: %2; nothing was written</source>
        <translation>%1: %2; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: the values written could not be written to standard output</source>
        <translation>%1: die geschriebenen Werte konnten nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>%1: the values that did not take could not be written to standard output</source>
        <translation>%1: die nicht übernommenen Werte konnten nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>%1: %2 of %3 changed values did not take on %4</source>
        <translation>%1: %2 von %3 geänderten Werten wurden von %4 nicht übernommen</translation>
    </message>
    <message>
        <source>%1: %2 of %3 changed values could not be confirmed on %4: it did not answer, so it may or may not hold them</source>
        <translation>%1: %2 von %3 geänderten Werten konnten auf %4 nicht bestätigt werden: es hat nicht geantwortet, hält sie also vielleicht, vielleicht nicht</translation>
    </message>
    <message>
        <source>%1: of %2 changed values on %3, %4 did not take and %5 could not be confirmed (no answer)</source>
        <translation>%1: von %2 geänderten Werten auf %3 wurden %4 nicht übernommen und %5 konnten nicht bestätigt werden (keine Antwort)</translation>
    </message>
    <message>
        <source>%1: the report could not be written to standard output</source>
        <translation>%1: der Bericht konnte nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
</context>
<context>
    <name>ConfigTransfer</name>
    <message>
        <source>the file is for a module of the %1 family, this module is %2 (%3)</source>
        <translation>die Datei ist für ein Modul der Familie %1, dieses Modul ist %2 (%3)</translation>
    </message>
    <message>
        <source>the file is for module type %1 (%2), this module is type %3 (%4)</source>
        <translation>die Datei ist für Modultyp %1 (%2), dieses Modul ist vom Typ %3 (%4)</translation>
    </message>
    <message>
        <source>%1: module %2 has no axis %3</source>
        <translation>%1: Modul %2 hat keine Achse %3</translation>
    </message>
    <message>
        <source>%1: module %2 has no such parameter</source>
        <translation>%1: Modul %2 hat keinen solchen Parameter</translation>
    </message>
    <message>
        <source>%1: the parameter cannot be written</source>
        <translation>%1: der Parameter kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1.%2: %3 is outside %4 to %5</source>
        <translation>%1.%2: %3 liegt außerhalb von %4 bis %5</translation>
    </message>
</context>
<context>
    <name>ConnectDialog</name>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>The baud rate must be a whole number above 0.</source>
        <translation>Die Baudrate muss eine ganze Zahl über 0 sein.</translation>
    </message>
    <message>
        <source>One address, or the first and last address to ask, e.g. 1-16. Every empty address costs a wait.</source>
        <translation>Eine Adresse, oder die erste und letzte zu fragende Adresse, z. B. 1-16. Jede leere Adresse kostet eine Wartezeit.</translation>
    </message>
    <message>
        <source>&amp;Serial port</source>
        <translation>&amp;Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>&amp;Baud rate:</source>
        <translation>&amp;Baudrate:</translation>
    </message>
    <message>
        <source>&amp;Find every module on the line, at addresses:</source>
        <translation>&amp;Jedes Modul der Leitung finden, an den Adressen:</translation>
    </message>
    <message>
        <source>One module at &amp;address:</source>
        <translation>Ein Modul an der &amp;Adresse:</translation>
    </message>
    <message>
        <source>Si&amp;mulated module:</source>
        <translation>Si&amp;muliertes Modul:</translation>
    </message>
    <message>
        <source>C&amp;onnect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>&amp;Keep in the list</source>
        <translation>In der &amp;Liste behalten</translation>
    </message>
    <message>
        <source>Lists the device typed here, or every link to a device in the folder typed here, from now on</source>
        <translation>Listet das hier eingegebene Gerät oder jede Verknüpfung zu einem Gerät im hier eingegebenen Ordner von nun an auf</translation>
    </message>
    <message>
        <source>%1 is neither a serial device nor a folder of links to one.</source>
        <translation>%1 ist weder ein serielles Gerät noch ein Ordner mit Verknüpfungen zu einem.</translation>
    </message>
    <message>
        <source>Nothing typed</source>
        <translation>Nichts eingegeben</translation>
    </message>
    <message>
        <source>The links to devices in %1 are listed from now on.</source>
        <translation>Die Verknüpfungen zu Geräten in %1 werden von nun an aufgelistet.</translation>
    </message>
    <message>
        <source>%1 is listed from now on.</source>
        <translation>%1 wird von nun an aufgelistet.</translation>
    </message>
</context>
<context>
    <name>DescriptionText</name>
    <message>
        <source>Run current</source>
        <translation>Laufstrom</translation>
    </message>
    <message>
        <source>Standby current</source>
        <translation>Ruhestrom</translation>
    </message>
    <message>
        <source>Boost current</source>
        <translation>Boost-Strom</translation>
    </message>
    <message>
        <source>CurrentStepping</source>
        <translation>Stromschrittweite</translation>
    </message>
    <message>
        <source>Power down delay</source>
        <translation>Absenkverzögerung</translation>
    </message>
    <message>
        <source>Vsense</source>
        <translation>Vsense</translation>
    </message>
    <message>
        <source>Microstep resolution</source>
        <translation>Mikroschrittauflösung</translation>
    </message>
    <message>
        <source>Interpolation</source>
        <translation>Interpolation</translation>
    </message>
    <message>
        <source>Left limit switch</source>
        <translation>Linker Endschalter</translation>
    </message>
    <message>
        <source>Right limit switch</source>
        <translation>Rechter Endschalter</translation>
    </message>
    <message>
        <source>Left limit switch disable</source>
        <translation>Linken Endschalter abschalten</translation>
    </message>
    <message>
        <source>Right limit switch disable</source>
        <translation>Rechten Endschalter abschalten</translation>
    </message>
    <message>
        <source>Swap limit switches</source>
        <translation>Endschalter tauschen</translation>
    </message>
    <message>
        <source>Swap left and right limit switch</source>
        <translation>Linken und rechten Endschalter tauschen</translation>
    </message>
    <message>
        <source>Soft stop</source>
        <translation>Sanfter Halt</translation>
    </message>
    <message>
        <source>Soft stop at limit switch</source>
        <translation>Sanfter Halt am Endschalter</translation>
    </message>
    <message>
        <source>Limit switch configuration</source>
        <translation>Endschalter-Konfiguration</translation>
    </message>
    <message>
        <source>Interpolate to 256 microsteps</source>
        <translation>Auf 256 Mikroschritte interpolieren</translation>
    </message>
    <message>
        <source>Supply voltage</source>
        <translation>Versorgungsspannung</translation>
    </message>
    <message>
        <source>Blank time</source>
        <translation>Austastzeit</translation>
    </message>
    <message>
        <source>Chopper mode</source>
        <translation>Chopper-Modus</translation>
    </message>
    <message>
        <source>Slope high side</source>
        <translation>Flankensteilheit High-Side</translation>
    </message>
    <message>
        <source>Slope low side</source>
        <translation>Flankensteilheit Low-Side</translation>
    </message>
    <message>
        <source>Hysteresis start</source>
        <translation>Hysterese-Start</translation>
    </message>
    <message>
        <source>Hysteresis end</source>
        <translation>Hysterese-Ende</translation>
    </message>
    <message>
        <source>Hysteresis decrement</source>
        <translation>Hysterese-Dekrement</translation>
    </message>
    <message>
        <source>Off time</source>
        <translation>Ausschaltzeit</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>full step</source>
        <translation>Vollschritt</translation>
    </message>
    <message>
        <source>half step</source>
        <translation>Halbschritt</translation>
    </message>
    <message>
        <source>4 microsteps</source>
        <translation>4 Mikroschritte</translation>
    </message>
    <message>
        <source>8 microsteps</source>
        <translation>8 Mikroschritte</translation>
    </message>
    <message>
        <source>16 microsteps</source>
        <translation>16 Mikroschritte</translation>
    </message>
    <message>
        <source>32 microsteps</source>
        <translation>32 Mikroschritte</translation>
    </message>
    <message>
        <source>64 microsteps</source>
        <translation>64 Mikroschritte</translation>
    </message>
    <message>
        <source>128 microsteps</source>
        <translation>128 Mikroschritte</translation>
    </message>
    <message>
        <source>256 microsteps</source>
        <translation>256 Mikroschritte</translation>
    </message>
    <message>
        <source>low range (0.165 V)</source>
        <translation>niedriger Bereich (0.165 V)</translation>
    </message>
    <message>
        <source>high range (0.31 V)</source>
        <translation>hoher Bereich (0.31 V)</translation>
    </message>
    <message>
        <source>low sensitivity (0.31 V)</source>
        <translation>niedrige Empfindlichkeit (0.31 V)</translation>
    </message>
    <message>
        <source>high sensitivity (0.165 V)</source>
        <translation>hohe Empfindlichkeit (0.165 V)</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>abgeschaltet</translation>
    </message>
    <message>
        <source>enabled, active high</source>
        <translation>eingeschaltet, aktiv high</translation>
    </message>
    <message>
        <source>enabled, active low</source>
        <translation>eingeschaltet, aktiv low</translation>
    </message>
    <message>
        <source>DC current</source>
        <translation>Gleichstrom</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
</context>
<context>
    <name>HostOptions</name>
    <message>
        <source>Shows this help.</source>
        <translation>Zeigt diese Hilfe.</translation>
    </message>
    <message>
        <source>Shows the program&apos;s version.</source>
        <translation>Zeigt die Version des Programms.</translation>
    </message>
    <message>
        <source>Connects to a simulated module: a module name, a family name (its richest module) or a description file. Default: a Maple module. With --port: the description of the module on the line.</source>
        <translation>Verbindet mit einem simulierten Modul: ein Modulname, ein Familienname (ihr reichstes Modul) oder eine Beschreibungsdatei. Vorgabe: ein Maple-Modul. Mit --port: die Beschreibung des Moduls an der Leitung.</translation>
    </message>
    <message>
        <source>Talks to a real module on this serial device instead of a simulated one. Without --module the module&apos;s version answer picks its description.</source>
        <translation>Spricht mit einem echten Modul an dieser seriellen Schnittstelle statt mit einem simulierten. Ohne --module wählt die Versionsantwort des Moduls seine Beschreibung.</translation>
    </message>
    <message>
        <source>Baud rate of --port. Default: 115200.</source>
        <translation>Baudrate von --port. Vorgabe: 115200.</translation>
    </message>
    <message>
        <source>Module address on --port, 0 to 255. Default: 1.</source>
        <translation>Moduladresse an --port, 0 bis 255. Vorgabe: 1.</translation>
    </message>
    <message>
        <source>The axis whose page the window opens at, and --record records. Default: the axis shown last time.</source>
        <translation>Die Achse, deren Seite das Fenster zuerst zeigt und die --record aufzeichnet. Vorgabe: die zuletzt gezeigte Achse.</translation>
    </message>
    <message>
        <source>How long to wait for each answer on --port. Default: 200.</source>
        <translation>Wie lange auf jede Antwort an --port gewartet wird. Vorgabe: 200.</translation>
    </message>
    <message>
        <source>Asks every address of --port (1 to 255) for a module and prints one line per module found: address, module, family, firmware version. With --dump or --screenshot, does those for every module found; with one of --apply-config and --diff-config, that for every module of the file&apos;s type; with --save-config DIR, saves every module to DIR/MODULE-aADDRESS.json.</source>
        <translation>Fragt jede Adresse von --port (1 bis 255) nach einem Modul und gibt je gefundenem Modul eine Zeile aus: Adresse, Modul, Familie, Firmwareversion. Mit --dump oder --screenshot geschieht das für jedes gefundene Modul; mit --apply-config oder --diff-config für jedes Modul vom Typ der Datei; mit --save-config ORDNER wird jedes Modul in ORDNER/MODUL-aADRESSE.json gesichert.</translation>
    </message>
    <message>
        <source>How long a scan waits at each address. Default: from the baud rate, 9 ms at 115200.</source>
        <translation>Wie lange eine Suche an jeder Adresse wartet. Vorgabe: aus der Baudrate, 9 ms bei 115200.</translation>
    </message>
    <message>
        <source>Lists the known modules: name, family, variant and number of axes, separated by tabs.</source>
        <translation>Listet die bekannten Module auf: Name, Familie, Variante und Zahl der Achsen, durch Tabulatoren getrennt.</translation>
    </message>
    <message>
        <source>Folder of module description files. Default: the descriptions shipped with the program.</source>
        <translation>Ordner der Modulbeschreibungen. Vorgabe: die mit dem Programm gelieferten Beschreibungen.</translation>
    </message>
    <message>
        <source>Folder of tool plugins. Default: the plugin folder shipped with the program.</source>
        <translation>Ordner der Werkzeug-Plugins. Vorgabe: der mit dem Programm gelieferte Plugin-Ordner.</translation>
    </message>
    <message>
        <source>Keeps the settings in this INI file instead of the user&apos;s store.</source>
        <translation>Hält die Einstellungen in dieser INI-Datei statt im Speicher des Benutzers.</translation>
    </message>
    <message>
        <source>Writes one PNG per axis to DIR, prints the paths and exits.</source>
        <translation>Schreibt je Achse ein PNG nach DIR, gibt die Pfade aus und beendet sich.</translation>
    </message>
    <message>
        <source>Sets a parameter by controller role, e.g. 0.runCurrent=100: a simulated module&apos;s before the pages are shown; with --port it is written and read back first, without a window unless asked for one. Repeatable.</source>
        <translation>Setzt einen Parameter über seine Rolle, z. B. 0.runCurrent=100: bei einem simulierten Modul, bevor die Seiten gezeigt werden; mit --port wird er zuerst geschrieben und zurückgelesen, ohne Fenster, wenn keins verlangt ist. Wiederholbar.</translation>
    </message>
    <message>
        <source>Reads a parameter by controller role and prints AXIS.ROLE, a tab and its raw value, e.g. 0.runCurrent. Repeatable, printed in order, after any --set.</source>
        <translation>Liest einen Parameter über seine Rolle und gibt AXIS.ROLE, einen Tabulator und seinen Rohwert aus, z. B. 0.runCurrent. Wiederholbar, in Reihenfolge ausgegeben, nach jedem --set.</translation>
    </message>
    <message>
        <source>Clicks a page&apos;s button or check box by object name once the pages are shown, e.g. 0.cbJumperSettings. Repeatable, in order.</source>
        <translation>Klickt eine Schaltfläche oder ein Kontrollkästchen einer Seite über den Objektnamen, sobald die Seiten gezeigt sind, z. B. 0.cbJumperSettings. Wiederholbar, in Reihenfolge.</translation>
    </message>
    <message>
        <source>Prints what the pages show and published as one JSON document and exits.</source>
        <translation>Gibt aus, was die Seiten zeigen und veröffentlicht haben, als ein JSON-Dokument, und beendet sich.</translation>
    </message>
    <message>
        <source>Reads every setting the module lets the user write and saves them to FILE, then exits. With --scan: a folder.</source>
        <translation>Liest jede Einstellung, die das Modul schreiben lässt, sichert sie in FILE und beendet sich. Mit --scan: ein Ordner.</translation>
    </message>
    <message>
        <source>Prints one line per setting in which the module differs from FILE; exits 0 when none does, 3 when some do.</source>
        <translation>Gibt je Einstellung, in der das Modul von FILE abweicht, eine Zeile aus; endet mit 0, wenn keine abweicht, mit 3, wenn welche abweichen.</translation>
    </message>
    <message>
        <source>Writes FILE&apos;s settings that differ to the module, each read back; prints those that did not take (exit code 2).</source>
        <translation>Schreibt die abweichenden Einstellungen aus FILE in das Modul, jede zurückgelesen; gibt die nicht übernommenen aus (Rückgabewert 2).</translation>
    </message>
    <message>
        <source>Shows the pages and messages in this language, e.g. de; C for the texts as written. Default: the user&apos;s locale.</source>
        <translation>Zeigt Seiten und Meldungen in dieser Sprache, z. B. de; C für die Texte wie geschrieben. Vorgabe: die Sprache des Benutzers.</translation>
    </message>
    <message>
        <source>Records every reading the first shown page traces for --seconds and writes them to FILE as CSV, then exits.</source>
        <translation>Zeichnet jeden Messwert der zuerst gezeigten Seite für --seconds auf, schreibt sie als CSV nach FILE und beendet sich.</translation>
    </message>
    <message>
        <source>How long --record records.</source>
        <translation>Wie lange --record aufzeichnet.</translation>
    </message>
    <message>
        <source>Connects the module and opens the window but builds no page, to measure what the pages cost.</source>
        <translation>Verbindet das Modul und öffnet das Fenster, baut aber keine Seite, um zu messen, was die Seiten kosten.</translation>
    </message>
    <message>
        <source>Prints &quot;painted&quot; once the window is first drawn and quits, to time the program&apos;s start.</source>
        <translation>Gibt &quot;painted&quot; aus, sobald das Fenster zum ersten Mal gezeichnet ist, und beendet sich, um den Programmstart zu messen.</translation>
    </message>
    <message>
        <source>Shows the Settings tool&apos;s pages for every axis of a stepper module. Without a display it writes screenshots instead.</source>
        <translation>Zeigt die Seiten des Einstellungswerkzeugs für jede Achse eines Schrittmotormoduls. Ohne Bildschirm schreibt es stattdessen Bildschirmfotos.</translation>
    </message>
    <message>
        <source>Also says on standard error what the program found out on the way, such as which description it uses for the module on --port.</source>
        <translation>Sagt auf der Standardfehlerausgabe auch, was das Programm unterwegs herausgefunden hat, etwa welche Beschreibung es für das Modul an --port verwendet.</translation>
    </message>
    <message>
        <source>Keeps a scan of --port to these addresses: one address, or FIRST-LAST within 1-255, e.g. 1-16. Default: 1-255.</source>
        <translation>Beschränkt die Suche auf --port auf diese Adressen: eine Adresse oder ERSTE-LETZTE innerhalb 1-255, z. B. 1-16. Vorgabe: 1-255.</translation>
    </message>
    <message>
        <source>How often a shown page asks for its live readings, in milliseconds, 10 to 60000. Default: 500.</source>
        <translation>Wie oft eine angezeigte Seite ihre Messwerte abfragt, in Millisekunden, 10 bis 60000. Vorgabe: 500.</translation>
    </message>
    <message>
        <source>Stores the module&apos;s values in its permanent memory, which it starts from when switched on, and checks each; after --set or --apply-config only when every value took. With --scan, after --apply-config on every module of the file&apos;s type. A value not stored is one line (exit code 2; 1 without an answer).</source>
        <translation>Speichert die Werte des Moduls in seinem dauerhaften Speicher, mit dem es beim Einschalten beginnt, und prüft jeden; nach --set oder --apply-config nur, wenn jeder Wert übernommen wurde. Mit --scan nach --apply-config auf jedem Modul vom Typ der Datei. Ein nicht gespeicherter Wert ist eine Zeile (Rückgabewert 2; 1 ohne Antwort).</translation>
    </message>
    <message>
        <source>Takes back the newest change this program&apos;s journal holds of the module on --port (--address, or every module with --scan): writes the value before and reads it back, if the module still holds what the change wrote (exit code 1 if not).</source>
        <translation>Nimmt die neueste Änderung zurück, die das Journal dieses Programms vom Modul an --port hat (--address, oder jedes Modul mit --scan): schreibt den Wert davor und liest ihn zurück, sofern das Modul noch hält, was die Änderung schrieb (Rückgabewert 1, wenn nicht).</translation>
    </message>
    <message>
        <source>Takes the module&apos;s working values back from its permanent memory, the values it starts with when switched on, and reads each (with --scan: on every module found). A value not restored is one line (exit code 2; 1 without an answer).</source>
        <translation>Holt die Arbeitswerte des Moduls aus seinem Festspeicher zurück, die Werte, mit denen es beim Einschalten startet, und liest jeden (mit --scan: auf jedem gefundenen Modul). Ein nicht zurückgeholter Wert ist eine Zeile (Rückgabewert 2; 1 ohne Antwort).</translation>
    </message>
    <message>
        <source>Writes the description&apos;s default of every setting that differs to the module, as --apply-config does a file&apos;s (with --scan: to every module found, each its own).</source>
        <translation>Schreibt den Vorgabewert der Beschreibung für jede abweichende Einstellung in das Modul, wie --apply-config die einer Datei (mit --scan: in jedes gefundene Modul, jedes seine eigenen).</translation>
    </message>
</context>
<context>
    <name>HostSession</name>
    <message>
        <source>the settings could not be written to %1</source>
        <translation>die Einstellungen konnten nicht nach %1 geschrieben werden</translation>
    </message>
    <message>
        <source>--addresses keeps a scan to a range, and this run asks the module at address %1 only: add --scan, or leave --addresses out</source>
        <translation>--addresses beschränkt eine Suche auf einen Bereich, und dieser Lauf fragt nur das Modul an Adresse %1: --scan hinzufügen oder --addresses weglassen</translation>
    </message>
</context>
<context>
    <name>HostText</name>
    <message>
        <source>Axis %1</source>
        <translation>Achse %1</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 an Adresse %2</translation>
    </message>
    <message>
        <source>%1 (%2 page)</source>
        <translation>%1 (Seite %2)</translation>
    </message>
    <message>
        <source>simulated %1</source>
        <translation>%1 (simuliert)</translation>
    </message>
</context>
<context>
    <name>HostWindow</name>
    <message>
        <source>Stepper settings</source>
        <translation>Schrittmotor-Einstellungen</translation>
    </message>
    <message>
        <source>Stepper settings – %1</source>
        <translation>Schrittmotor-Einstellungen – %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Module configurations (*.json);;All files (*)</source>
        <translation>Modulkonfigurationen (*.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>&amp;Save configuration…</source>
        <translation>Konfiguration &amp;speichern…</translation>
    </message>
    <message>
        <source>Save configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <source>&amp;Compare with configuration…</source>
        <translation>Mit Konfiguration &amp;vergleichen…</translation>
    </message>
    <message>
        <source>Compare with configuration</source>
        <translation>Mit Konfiguration vergleichen</translation>
    </message>
    <message>
        <source>&amp;Apply configuration…</source>
        <translation>Konfiguration &amp;anwenden…</translation>
    </message>
    <message>
        <source>Apply configuration</source>
        <translation>Konfiguration anwenden</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>C&amp;onnect…</source>
        <translation>&amp;Verbinden…</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Trennen</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>No change of the shown module to undo</source>
        <translation>Keine Änderung des angezeigten Moduls, die rückgängig gemacht werden kann</translation>
    </message>
    <message>
        <source>S&amp;tore in module…</source>
        <translation>Im Modul spe&amp;ichern…</translation>
    </message>
    <message>
        <source>Stores the shown module&apos;s values in its permanent memory, which it starts from when switched on</source>
        <translation>Speichert die Werte des gezeigten Moduls in seinem dauerhaften Speicher, mit dem es beim Einschalten beginnt</translation>
    </message>
    <message>
        <source>&amp;Revert to stored settings…</source>
        <translation>Gespeicherte Einstellungen &amp;zurückholen…</translation>
    </message>
    <message>
        <source>Takes the shown module&apos;s values back from its permanent memory, the values it starts with when switched on</source>
        <translation>Holt die Werte des gezeigten Moduls aus seinem Festspeicher zurück, die Werte, mit denen es beim Einschalten startet</translation>
    </message>
    <message>
        <source>Restore &amp;defaults…</source>
        <translation>&amp;Vorgabewerte wiederherstellen…</translation>
    </message>
    <message>
        <source>Compares the shown module with its description&apos;s defaults and writes those that differ, once you agreed; they are stored only when you store them</source>
        <translation>Vergleicht das gezeigte Modul mit den Vorgabewerten seiner Beschreibung und schreibt die abweichenden, sobald Sie zugestimmt haben; gespeichert werden sie erst, wenn Sie sie speichern</translation>
    </message>
    <message>
        <source>&amp;Reconnect</source>
        <translation>&amp;Neu verbinden</translation>
    </message>
    <message>
        <source>%1, on %2</source>
        <translation>%1, an %2</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>the journal of writes cannot be kept: there is no folder for the user&apos;s data</source>
        <translation>das Protokoll der Schreibvorgänge kann nicht geführt werden: es gibt keinen Ordner für die Daten des Benutzers</translation>
    </message>
    <message>
        <source>the journal of writes cannot be kept: the folder %1 cannot be made</source>
        <translation>das Protokoll der Schreibvorgänge kann nicht geführt werden: der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the journal of writes cannot be kept: %1 cannot be opened (%2)</source>
        <translation>das Protokoll der Schreibvorgänge kann nicht geführt werden: %1 kann nicht geöffnet werden (%2)</translation>
    </message>
    <message>
        <source>the journal of writes cannot be kept: %1 cannot be written (%2)</source>
        <translation>das Protokoll der Schreibvorgänge kann nicht geführt werden: %1 kann nicht geschrieben werden (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) written and confirmed</source>
        <translation>
            <numerusform>%n Wert geschrieben und bestätigt</numerusform>
            <numerusform>%n Werte geschrieben und bestätigt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) written, %1 of them not confirmed: %2</source>
        <translation>
            <numerusform>%n Wert geschrieben, %1 davon nicht bestätigt: %2</numerusform>
            <numerusform>%n Werte geschrieben, %1 davon nicht bestätigt: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n store(s) not confirmed: %1</source>
        <translation>
            <numerusform>%n Speichern nicht bestätigt: %1</numerusform>
            <numerusform>%n Speichervorgänge nicht bestätigt: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) written are in the working memory only: a module switched off starts again with its stored values (--store stores them)</source>
        <translation>
            <numerusform>%n geschriebener Wert ist nur im Arbeitsspeicher: ein ausgeschaltetes Modul beginnt wieder mit seinen gespeicherten Werten (--store speichert sie)</numerusform>
            <numerusform>%n geschriebene Werte sind nur im Arbeitsspeicher: ein ausgeschaltetes Modul beginnt wieder mit seinen gespeicherten Werten (--store speichert sie)</numerusform>
        </translation>
    </message>
    <message>
        <source>the journal of writes %1 cannot be read (%2)</source>
        <translation>das Journal der Schreibvorgänge %1 kann nicht gelesen werden (%2)</translation>
    </message>
</context>
<context>
    <name>JournalEntry</name>
    <message>
        <source>taken</source>
        <translation>übernommen</translation>
    </message>
    <message>
        <source>taken, not read back: %1</source>
        <translation>übernommen, nicht zurückgelesen: %1</translation>
    </message>
    <message>
        <source>reads back %1</source>
        <translation>liest %1 zurück</translation>
    </message>
    <message>
        <source>no answer (%1), reads back %2</source>
        <translation>keine Antwort (%1), liest %2 zurück</translation>
    </message>
    <message>
        <source>not taken: %1</source>
        <translation>nicht übernommen: %1</translation>
    </message>
    <message>
        <source>no answer: %1</source>
        <translation>keine Antwort: %1</translation>
    </message>
    <message>
        <source>not sent: %1</source>
        <translation>nicht gesendet: %1</translation>
    </message>
    <message>
        <source>%1 axis %2, %3: %4 -&gt; %5</source>
        <translation>%1 Achse %2, %3: %4 -&gt; %5</translation>
    </message>
    <message>
        <source>sent, not confirmed: %1</source>
        <translation>gesendet, nicht bestätigt: %1</translation>
    </message>
    <message>
        <source>stored</source>
        <translation>gespeichert</translation>
    </message>
    <message>
        <source>stored, not checked: %1</source>
        <translation>gespeichert, nicht geprüft: %1</translation>
    </message>
    <message>
        <source>not stored: the module reads back %1 after restoring</source>
        <translation>nicht gespeichert: das Modul liest nach dem Zurückholen %1 zurück</translation>
    </message>
    <message>
        <source>not stored: %1</source>
        <translation>nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>store: no answer: %1</source>
        <translation>Speichern: keine Antwort: %1</translation>
    </message>
    <message>
        <source>store not sent: %1</source>
        <translation>Speichern nicht gesendet: %1</translation>
    </message>
    <message>
        <source>restored</source>
        <translation>zurückgeholt</translation>
    </message>
    <message>
        <source>restored, not read back: %1</source>
        <translation>zurückgeholt, nicht zurückgelesen: %1</translation>
    </message>
    <message>
        <source>not restored: %1</source>
        <translation>nicht zurückgeholt: %1</translation>
    </message>
    <message>
        <source>restore: no answer: %1</source>
        <translation>Zurückholen: keine Antwort: %1</translation>
    </message>
    <message>
        <source>restore not sent: %1</source>
        <translation>Zurückholen nicht gesendet: %1</translation>
    </message>
    <message>
        <source>%1, axis %2</source>
        <translation>%1, Achse %2</translation>
    </message>
    <message>
        <source>%1: %2 %3</source>
        <translation>%1: %2 %3</translation>
    </message>
    <message>
        <source>%1: %2 %3 → %4: %5</source>
        <translation>%1: %2 %3 → %4: %5</translation>
    </message>
    <message>
        <source>%1: %2 %3 → %4 written</source>
        <translation>%1: %2 %3 → %4 geschrieben</translation>
    </message>
</context>
<context>
    <name>LeaveGuard</name>
    <message>
        <source>The values are still being stored</source>
        <translation>Die Werte werden noch gespeichert</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%n value(s))</source>
        <translation>
            <numerusform>%1 (%n Wert)</numerusform>
            <numerusform>%1 (%n Werte)</numerusform>
        </translation>
    </message>
    <message>
        <source>Values not stored</source>
        <translation>Werte nicht gespeichert</translation>
    </message>
    <message>
        <source>Values written to %1 are not stored in the module. Store them before %2?</source>
        <translation>In %1 geschriebene Werte sind nicht im Modul gespeichert. Vor dem %2 speichern?</translation>
    </message>
    <message>
        <source>A module switched off starts again with its stored values; values not stored are lost then.</source>
        <translation>Ein ausgeschaltetes Modul beginnt wieder mit seinen gespeicherten Werten; nicht gespeicherte Werte gehen dann verloren.</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Don&apos;t store</source>
        <translation>Nicht speichern</translation>
    </message>
    <message>
        <source>Storing the values not stored yet…</source>
        <translation>Die noch nicht gespeicherten Werte werden gespeichert…</translation>
    </message>
    <message>
        <source>axis %1, %2: %3</source>
        <translation>Achse %1, %2: %3</translation>
    </message>
    <message>
        <source>Not every value was stored: %1</source>
        <translation>Nicht jeder Wert wurde gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>LineSession</name>
    <message>
        <source>%1 parameter reads of module %2 failed</source>
        <translation>%1 Parameter des Moduls %2 konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>--axis %1: module %2 has axes 0 to %3</source>
        <translation>--axis %1: Modul %2 hat die Achsen 0 bis %3</translation>
    </message>
    <message>
        <source>address %1: %2; its pages are left out</source>
        <translation>Adresse %1: %2; die Seiten dieses Moduls werden ausgelassen</translation>
    </message>
    <message>
        <source>--set %1: %2</source>
        <translation>--set %1: %2</translation>
    </message>
</context>
<context>
    <name>LineView</name>
    <message numerus="yes">
        <source>Looking for modules on %1: address %2 of %3, %n found</source>
        <translation>
            <numerusform>Suche Module auf %1: Adresse %2 von %3, %n gefunden</numerusform>
            <numerusform>Suche Module auf %1: Adresse %2 von %3, %n gefunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n module(s) found on %1</source>
        <translation>
            <numerusform>%n Modul auf %1 gefunden</numerusform>
            <numerusform>%n Module auf %1 gefunden</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: connected, firmware %2</source>
        <translation>%1: verbunden, Firmware %2</translation>
    </message>
    <message>
        <source>%1: answering again</source>
        <translation>%1: antwortet wieder</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>LinkState</name>
    <message>
        <source>Simulated</source>
        <translation>Simuliert</translation>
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
    <message>
        <source>(not answering)</source>
        <translation>(antwortet nicht)</translation>
    </message>
    <message>
        <source>(line lost)</source>
        <translation>(Leitung verloren)</translation>
    </message>
</context>
<context>
    <name>ListRun</name>
    <message>
        <source>the list could not be written to standard output</source>
        <translation>die Liste konnte nicht auf die Standardausgabe geschrieben werden</translation>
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
    <name>ModuleConfig</name>
    <message>
        <source>not a configuration file: %1 at byte %2</source>
        <translation>keine Konfigurationsdatei: %1 bei Byte %2</translation>
    </message>
    <message>
        <source>not a configuration file: its format is not &quot;%1&quot;</source>
        <translation>keine Konfigurationsdatei: ihr Format ist nicht „%1“</translation>
    </message>
    <message>
        <source>the format version is missing or not a whole number</source>
        <translation>die Formatversion fehlt oder ist keine ganze Zahl</translation>
    </message>
    <message>
        <source>format version %1 is newer than this program reads (%2)</source>
        <translation>die Formatversion %1 ist neuer als die, die dieses Programm lesen kann (%2)</translation>
    </message>
    <message>
        <source>the module&apos;s name, family or type is missing</source>
        <translation>Name, Familie oder Typ des Moduls fehlt</translation>
    </message>
    <message>
        <source>the list of axes is missing</source>
        <translation>die Liste der Achsen fehlt</translation>
    </message>
    <message>
        <source>an axis without a number or without parameters</source>
        <translation>eine Achse ohne Nummer oder ohne Parameter</translation>
    </message>
    <message>
        <source>axis %1: a parameter without a role, number or whole value</source>
        <translation>Achse %1: ein Parameter ohne Rolle, Nummer oder ganzzahligen Wert</translation>
    </message>
    <message>
        <source>axis %1: %2 is given twice</source>
        <translation>Achse %1: %2 ist doppelt angegeben</translation>
    </message>
    <message>
        <source>configuration file %1 cannot be read: %2</source>
        <translation>die Konfigurationsdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>configuration file %1: %2</source>
        <translation>Konfigurationsdatei %1: %2</translation>
    </message>
    <message>
        <source>configuration file %1 cannot be written: %2</source>
        <translation>die Konfigurationsdatei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; is given twice</source>
        <translation>der Schlüssel &quot;%1&quot; ist doppelt angegeben</translation>
    </message>
    <message>
        <source>%1: the key &quot;%2&quot; is given twice</source>
        <translation>%1: der Schlüssel &quot;%2&quot; ist doppelt angegeben</translation>
    </message>
    <message>
        <source>axis %1</source>
        <translation>Achse %1</translation>
    </message>
    <message>
        <source>axis %1 in the list</source>
        <translation>Achse %1 der Liste</translation>
    </message>
    <message>
        <source>%1, parameter %2 in its list: the key &quot;%3&quot; is given twice</source>
        <translation>%1, Parameter %2 ihrer Liste: der Schlüssel &quot;%3&quot; ist doppelt angegeben</translation>
    </message>
    <message>
        <source>%1, %2: the key &quot;%3&quot; is given twice</source>
        <translation>%1, %2: der Schlüssel &quot;%3&quot; ist doppelt angegeben</translation>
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
    <name>ModuleLine</name>
    <message>
        <source>module type %1, firmware version %2 on %3: using %4</source>
        <translation>Modultyp %1, Firmware-Version %2 an %3: verwende %4</translation>
    </message>
    <message>
        <source>no module this program knows answered on %1</source>
        <translation>an %1 hat kein Modul geantwortet, das dieses Programm kennt</translation>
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
        <source>simulated</source>
        <translation>simuliert</translation>
    </message>
    <message>
        <source>the scan of %1 was cancelled before a module this program knows answered</source>
        <translation>die Suche auf %1 wurde abgebrochen, bevor ein diesem Programm bekanntes Modul antwortete</translation>
    </message>
    <message>
        <source>the line to module %1 was lost: %2</source>
        <translation>die Verbindung zu Modul %1 ist verloren: %2</translation>
    </message>
    <message>
        <source>no module this program knows answered on %1 at addresses %2</source>
        <translation>kein diesem Programm bekanntes Modul hat auf %1 an den Adressen %2 geantwortet</translation>
    </message>
    <message>
        <source>the line %1 was lost: %2</source>
        <translation>die Leitung %1 ging verloren: %2</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
</context>
<context>
    <name>PageBuilder</name>
    <message>
        <source>the %1 tool does not serve module %2: its variant is %3, the tool serves variants %4</source>
        <translation>das Werkzeug %1 bedient Modul %2 nicht: dessen Variante ist %3, das Werkzeug bedient die Varianten %4</translation>
    </message>
    <message>
        <source>Reading the values of this axis from the module…</source>
        <translation>Die Werte dieser Achse werden aus dem Modul gelesen…</translation>
    </message>
    <message>
        <source>Reading the values of this axis from the module: %1 of %2</source>
        <translation>Die Werte dieser Achse werden aus dem Modul gelesen: %1 von %2</translation>
    </message>
    <message>
        <source>the %1 tool made no page for axis %2</source>
        <translation>das Werkzeug %1 hat keine Seite für Achse %2 erstellt</translation>
    </message>
</context>
<context>
    <name>PageGuard</name>
    <message>
        <source>Writing a configuration to the module…</source>
        <translation>Eine Konfiguration wird in das Modul geschrieben…</translation>
    </message>
    <message>
        <source>1 value could not be read</source>
        <translation>1 Wert konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1 values could not be read</source>
        <translation>%1 Werte konnten nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>PageOutputRun</name>
    <message>
        <source>No display: the pages were rendered offscreen to %1</source>
        <translation>Keine Anzeige: die Seiten wurden unsichtbar gezeichnet und nach %1 geschrieben</translation>
    </message>
    <message>
        <source>standard output could not be written</source>
        <translation>die Standardausgabe konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>screenshot folder %1 cannot be created</source>
        <translation>der Ordner für Bildschirmfotos %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>screenshot %1 cannot be written: %2</source>
        <translation>Bildschirmfoto %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>screenshot %1 cannot be written</source>
        <translation>das Bildschirmfoto %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the path of screenshot %1 could not be written</source>
        <translation>der Pfad des Bildschirmfotos %1 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the dump could not be written to standard output</source>
        <translation>die Ausgabe konnte nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>%1 of %2 values could not be read from %3</source>
        <translation>%1 von %2 Werten konnten nicht von %3 gelesen werden</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>Argumente:</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Unbekannte Optionen: %1.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Fehlender Wert nach &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Unerwarteter Wert nach &apos;%1&apos;.</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ReadingsPanel</name>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Save as CSV…</source>
        <translation>Als CSV speichern…</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>Messwerte</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>the readings could not be written to %1: %2</source>
        <translation>die Messwerte konnten nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Save readings</source>
        <translation>Messwerte speichern</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Readings saved to %1</source>
        <translation>Messwerte nach %1 gespeichert</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Local time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Seconds since start</source>
        <translation>Sekunden seit Start</translation>
    </message>
    <message>
        <source>&amp;Time axis:</source>
        <translation>&amp;Zeitachse:</translation>
    </message>
    <message>
        <source>Axis %1</source>
        <translation>Achse %1</translation>
    </message>
    <message>
        <source>%1, axis %2</source>
        <translation>%1, Achse %2</translation>
    </message>
    <message>
        <source>&amp;Readings</source>
        <translation>&amp;Messwerte</translation>
    </message>
    <message>
        <source>Since start</source>
        <translation>Seit dem Start</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Span:</source>
        <translation>&amp;Zeitraum:</translation>
    </message>
</context>
<context>
    <name>RecordRun</name>
    <message>
        <source>--record: %1 cannot be written: %2</source>
        <translation>--record: %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>--record: the page of axis %1 traces no readings, so there is nothing to record</source>
        <translation>--record: die Seite von Achse %1 verfolgt keine Messwerte, es gibt also nichts aufzuzeichnen</translation>
    </message>
    <message>
        <source>--record: %1 could not be written: %2</source>
        <translation>--record: %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>--record: %1 of %2 reads of the readings failed; they have no row</source>
        <translation>--record: %1 von %2 Lesevorgängen der Messwerte sind fehlgeschlagen; sie haben keine Zeile</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 konnte nicht geschrieben werden</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds the %n rows read until then</source>
        <translation>
            <numerusform>%1 enthält die %n bis dahin gelesene Zeile</numerusform>
            <numerusform>%1 enthält die %n bis dahin gelesenen Zeilen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>ein FIFO</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a special file</source>
        <translation>eine Spezialdatei</translation>
    </message>
    <message>
        <source>it is %1, not a regular file</source>
        <translation>es ist %1, keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB, too large to be such a file</source>
        <translation>sie ist größer als %1 MiB, zu groß für eine solche Datei</translation>
    </message>
    <message>
        <source>it grew past %1 MiB while it was read</source>
        <translation>sie ist beim Lesen über %1 MiB gewachsen</translation>
    </message>
</context>
<context>
    <name>RememberedConnection</name>
    <message>
        <source>%1, used last time, is not there: is the adapter plugged in?</source>
        <translation>%1, zuletzt verwendet, ist nicht vorhanden: Ist der Adapter eingesteckt?</translation>
    </message>
</context>
<context>
    <name>RestoreJob</name>
    <message>
        <source>restored, but it could not be read: %1</source>
        <translation>zurückgeholt, konnte aber nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>the module did not restore it: %1</source>
        <translation>das Modul hat ihn nicht zurückgeholt: %1</translation>
    </message>
    <message>
        <source>the restore got no answer (%1); the module may or may not hold its stored value</source>
        <translation>das Zurückholen bekam keine Antwort (%1); das Modul hält vielleicht seinen gespeicherten Wert, vielleicht nicht</translation>
    </message>
</context>
<context>
    <name>RunJob</name>
    <message>
        <source>address %1: %2</source>
        <translation>Adresse %1: %2</translation>
    </message>
</context>
<context>
    <name>RunStop</name>
    <message>
        <source>%1: the run was cut short</source>
        <translation>%1: der Lauf wurde abgebrochen</translation>
    </message>
    <message>
        <source>%1: %2 was cut short</source>
        <translation>%1: %2 wurde abgebrochen</translation>
    </message>
    <message>
        <source>the values written could not be written to standard output</source>
        <translation>die geschriebenen Werte konnten nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
</context>
<context>
    <name>ScanActionRun</name>
    <message>
        <source>--save-config with --scan: the folder %1 does not exist</source>
        <translation>--save-config mit --scan: der Ordner %1 existiert nicht</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1; %2 left it out</source>
        <translation>%1; %2 hat es ausgelassen</translation>
    </message>
    <message>
        <source>%1: no module answered on %2</source>
        <translation>%1: kein Modul hat an %2 geantwortet</translation>
    </message>
    <message>
        <source>--undo: the journal holds no change of a module on %1 to take back</source>
        <translation>--undo: das Journal hat keine Änderung eines Moduls an %1, die zurückzunehmen wäre</translation>
    </message>
    <message>
        <source>%1: no module on %2 is known to this program</source>
        <translation>%1: kein Modul an %2 ist diesem Programm bekannt</translation>
    </message>
    <message>
        <source>--save-config: no module on %1 is known to this program</source>
        <translation>--save-config: kein Modul an %1 ist diesem Programm bekannt</translation>
    </message>
    <message>
        <source>%1: no module of type %2 (%3) answered on %4</source>
        <translation>%1: kein Modul vom Typ %2 (%3) hat an %4 geantwortet</translation>
    </message>
    <message>
        <source>address %1: %2: %3; nothing was written</source>
        <translation>Adresse %1: %2: %3; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>%1: %2; nothing was written</source>
        <translation>%1: %2; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>--store: nothing was stored, as not every value written took</source>
        <translation>--store: nichts wurde gespeichert, da nicht jeder geschriebene Wert übernommen wurde</translation>
    </message>
    <message>
        <source>--save-config: %1; no file was written</source>
        <translation>--save-config: %1; es wurde keine Datei geschrieben</translation>
    </message>
    <message>
        <source>--save-config: %1</source>
        <translation>--save-config: %1</translation>
    </message>
    <message>
        <source>--save-config: the path of the file saved could not be written to standard output</source>
        <translation>--save-config: der Pfad der gespeicherten Datei konnte nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>--save-config: saved as the module holds them, outside the description&apos;s range: %1</source>
        <translation>--save-config: gespeichert, wie das Modul sie hält, außerhalb des Bereichs der Beschreibung: %1</translation>
    </message>
</context>
<context>
    <name>ScanListRun</name>
    <message>
        <source>unknown type %1</source>
        <translation>unbekannter Typ %1</translation>
    </message>
    <message>
        <source>the modules found could not be written to standard output</source>
        <translation>die gefundenen Module konnten nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>no module answered on %1 at any address from %2 to %3</source>
        <translation>kein Modul hat an %1 auf einer der Adressen %2 bis %3 geantwortet</translation>
    </message>
</context>
<context>
    <name>SerialLink</name>
    <message>
        <source>the module at address %1 on %2 did not say what it is: %3</source>
        <translation>das Modul an Adresse %1 an %2 hat nicht gesagt, was es ist: %3</translation>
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
    <message>
        <source>Cannot open %1: permission denied</source>
        <translation>%1 kann nicht geöffnet werden: Zugriff verweigert</translation>
    </message>
    <message>
        <source>Cannot open %1: permission denied; %2 belongs to group &quot;%3&quot;: add your user to it (sudo adduser $USER %3) and log in again</source>
        <translation>%1 kann nicht geöffnet werden: Zugriff verweigert; %2 gehört der Gruppe &quot;%3&quot;: Nehmen Sie Ihren Benutzer in sie auf (sudo adduser $USER %3) und melden Sie sich neu an</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>settings file %1 is not a settings file this program can read</source>
        <translation>die Einstellungsdatei %1 ist keine Einstellungsdatei, die dieses Programm lesen kann</translation>
    </message>
    <message>
        <source>settings file %1 has a &quot;;&quot; comment on line %2, which saving the settings would lose</source>
        <translation>die Einstellungsdatei %1 hat in Zeile %2 einen „;“-Kommentar, der beim Speichern der Einstellungen verloren ginge</translation>
    </message>
    <message>
        <source>settings file %1 cannot be used: %2</source>
        <translation>Die Einstellungsdatei %1 kann nicht benutzt werden: %2</translation>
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
    <message>
        <source>%1 (not confirmed)</source>
        <translation>%1 (nicht bestätigt)</translation>
    </message>
    <message>
        <source>The module may no longer hold these values</source>
        <translation>Das Modul hat diese Werte möglicherweise nicht mehr</translation>
    </message>
    <message>
        <source>Run current in amperes RMS, as the page publishes it (IRun)</source>
        <translation>Laufstrom in Ampere effektiv, wie die Seite ihn veröffentlicht (IRun)</translation>
    </message>
    <message>
        <source>Standby current in amperes RMS, as the page publishes it (IHold)</source>
        <translation>Ruhestrom in Ampere effektiv, wie die Seite ihn veröffentlicht (IHold)</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lauf</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Ruhe</translation>
    </message>
    <message>
        <source>Not stored</source>
        <translation>Nicht gespeichert</translation>
    </message>
    <message>
        <source>Values written since they were last stored in the module (File ▸ Store in module); switching the module off loses them</source>
        <translation>Werte, die geschrieben wurden, seit sie zuletzt im Modul gespeichert wurden (Datei ▸ Im Modul speichern); beim Ausschalten des Moduls gehen sie verloren</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s)</source>
        <translation>
            <numerusform>%n Wert</numerusform>
            <numerusform>%n Werte</numerusform>
        </translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Firmware-Version</translation>
    </message>
</context>
<context>
    <name>StoreJob</name>
    <message>
        <source>stored, but it could not be checked: %1</source>
        <translation>gespeichert, aber nicht prüfbar: %1</translation>
    </message>
    <message>
        <source>the module reads back %1 after restoring it, not %2</source>
        <translation>das Modul liest nach dem Zurückholen %1 zurück, nicht %2</translation>
    </message>
    <message>
        <source>the module did not store it: %1</source>
        <translation>das Modul hat ihn nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>the store got no answer (%1); the module may or may not hold the value</source>
        <translation>das Speichern bekam keine Antwort (%1); das Modul hält den Wert vielleicht, vielleicht nicht</translation>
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
    <name>UndoRun</name>
    <message>
        <source>--undo: %1</source>
        <translation>--undo: %1</translation>
    </message>
    <message>
        <source>--undo: the journal holds no change of %1 to take back</source>
        <translation>--undo: das Journal hat keine Änderung von %1, die zurückzunehmen wäre</translation>
    </message>
    <message>
        <source>--undo: %1 of axis %2 could not be read (%3); nothing was written</source>
        <translation>--undo: %1 von Achse %2 konnte nicht gelesen werden (%3); nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>--undo: %1 of axis %2 is %3 now, not the %4 the change of %5 wrote; nothing was written</source>
        <translation>--undo: %1 von Achse %2 ist jetzt %3, nicht die %4, die die Änderung von %5 schrieb; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>the value written back could not be written to standard output</source>
        <translation>der zurückgeschriebene Wert konnte nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>--undo: %1 of axis %2 back to %3: %4</source>
        <translation>--undo: %1 von Achse %2 zurück auf %3: %4</translation>
    </message>
</context>
<context>
    <name>ValueJob</name>
    <message>
        <source>could not be read: %1</source>
        <translation>konnte nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>ValueRun</name>
    <message>
        <source>%1 is read-only</source>
        <translation>%1 kann nur gelesen werden</translation>
    </message>
    <message>
        <source>%1 cannot be read, so the value written could not be checked</source>
        <translation>%1 kann nicht gelesen werden, also ließe sich der geschriebene Wert nicht prüfen</translation>
    </message>
    <message>
        <source>%1 must be from %2 to %3</source>
        <translation>%1 muss zwischen %2 und %3 liegen</translation>
    </message>
    <message>
        <source>--set %1: %2; nothing was written</source>
        <translation>--set %1: %2; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>--get %1: %2; nothing was read</source>
        <translation>--get %1: %2; es wurde nichts gelesen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>the values read could not be written to standard output</source>
        <translation>die gelesenen Werte konnten nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
    <message>
        <source>the values written could not be written to standard output</source>
        <translation>die geschriebenen Werte konnten nicht auf die Standardausgabe geschrieben werden</translation>
    </message>
</context>
<context>
    <name>WindowConnection</name>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>disconnecting</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>quitting</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>connecting elsewhere</source>
        <translation>Verbinden mit einer anderen Leitung</translation>
    </message>
    <message>
        <source>No line was used before: choose the one the modules are on.</source>
        <translation>Noch keine Leitung wurde benutzt: wählen Sie die, an der die Module hängen.</translation>
    </message>
</context>
<context>
    <name>WriteJob</name>
    <message>
        <source>written, but it could not be read back: %1</source>
        <translation>geschrieben, aber nicht zurückgelesen: %1</translation>
    </message>
    <message>
        <source>written, but the module reads back %1</source>
        <translation>geschrieben, aber das Modul liest %1 zurück</translation>
    </message>
    <message>
        <source>the write got no answer (%1), and the module reads back %2</source>
        <translation>auf das Schreiben kam keine Antwort (%1), und das Modul liest %2 zurück</translation>
    </message>
    <message>
        <source>the module refused the value: %1</source>
        <translation>das Modul hat den Wert abgelehnt: %1</translation>
    </message>
    <message>
        <source>the write got no answer (%1); the module may or may not hold the value</source>
        <translation>auf das Schreiben kam keine Antwort (%1); das Modul hält den Wert vielleicht, vielleicht nicht</translation>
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
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>The module holds %1, which is none of the choices</source>
        <translation>Das Modul hat den Wert %1, der keiner der Auswahlmöglichkeiten entspricht</translation>
    </message>
    <message>
        <source>The module holds %1, outside %2..%3</source>
        <translation>Das Modul hat den Wert %1, außerhalb von %2..%3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>One step is %1</source>
        <translation>Ein Schritt sind %1</translation>
    </message>
</context>
</TS>
