<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>StepperSettingsAlder</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Motor current</source>
        <translation>Motorstrom</translation>
    </message>
    <message>
        <source>[int]</source>
        <translation>[int]</translation>
    </message>
    <message>
        <source>peak [A]</source>
        <translation>Spitze [A]</translation>
    </message>
    <message>
        <source>RMS [A]</source>
        <translation>Effektiv [A]</translation>
    </message>
    <message>
        <source>Run current:</source>
        <translation>Laufstrom:</translation>
    </message>
    <message>
        <source>Standby current:</source>
        <translation>Ruhestrom:</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Boost current:</source>
        <translation>Boost-Strom:</translation>
    </message>
    <message>
        <source>Jumper setting:</source>
        <translation>Jumper-Einstellung:</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;table border=&quot;1&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; color:0;&quot; cellspacing=&quot;0&quot; cellpadding=&quot;0&quot;&gt;&lt;tr&gt;&lt;td width=&quot;333&quot; bgcolor=&quot;#ffff00&quot; style=&quot; padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;&quot;&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-family:&apos;ManualOffice&apos;; font-weight:600; background-color:#ffff00;&quot;&gt;CAUTION&lt;/span&gt;&lt;/p&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; style=&quot; padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;&quot;&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;Do not remove / install jumpers while module is powered-on!&lt;/span&gt;&lt;/p&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;table border=&quot;1&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; color:0;&quot; cellspacing=&quot;0&quot; cellpadding=&quot;0&quot;&gt;&lt;tr&gt;&lt;td width=&quot;333&quot; bgcolor=&quot;#ffff00&quot; style=&quot; padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;&quot;&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-family:&apos;ManualOffice&apos;; font-weight:600; background-color:#ffff00;&quot;&gt;VORSICHT&lt;/span&gt;&lt;/p&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; style=&quot; padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;&quot;&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;Jumper nicht bei eingeschaltetem Modul entfernen oder einsetzen!&lt;/span&gt;&lt;/p&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Both open</source>
        <translation>Beide offen</translation>
    </message>
    <message>
        <source>Vsense:</source>
        <translation>Vsense:</translation>
    </message>
    <message>
        <source>Power down delay:</source>
        <translation>Absenkverzögerung:</translation>
    </message>
    <message>
        <source>Limit switches</source>
        <translation>Endschalter</translation>
    </message>
    <message>
        <source>Microstep resolution</source>
        <translation>Mikroschrittauflösung</translation>
    </message>
    <message>
        <source>Microsteps:</source>
        <translation>Mikroschritte:</translation>
    </message>
    <message>
        <source>Both closed</source>
        <translation>Beide geschlossen</translation>
    </message>
</context>
<context>
    <name>StepperSettingsBirch</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Motor current</source>
        <translation>Motorstrom</translation>
    </message>
    <message>
        <source>[int]</source>
        <translation>[int]</translation>
    </message>
    <message>
        <source>peak [A]</source>
        <translation>Spitze [A]</translation>
    </message>
    <message>
        <source>RMS [A]</source>
        <translation>Effektiv [A]</translation>
    </message>
    <message>
        <source>Run current:</source>
        <translation>Laufstrom:</translation>
    </message>
    <message>
        <source>Standby current:</source>
        <translation>Ruhestrom:</translation>
    </message>
    <message>
        <source>Power down delay:</source>
        <translation>Absenkverzögerung:</translation>
    </message>
    <message>
        <source>Limit switches</source>
        <translation>Endschalter</translation>
    </message>
    <message>
        <source>Left limit switch reverse polarity</source>
        <translation>Linker Endschalter mit umgekehrter Polarität</translation>
    </message>
    <message>
        <source>Right limit switch reverse polarity</source>
        <translation>Rechter Endschalter mit umgekehrter Polarität</translation>
    </message>
    <message>
        <source>Swap limit switches</source>
        <translation>Endschalter vertauschen</translation>
    </message>
    <message>
        <source>Soft stop enable</source>
        <translation>Sanften Stopp einschalten</translation>
    </message>
    <message>
        <source>Microstep resolution</source>
        <translation>Mikroschrittauflösung</translation>
    </message>
    <message>
        <source>Microsteps:</source>
        <translation>Mikroschritte:</translation>
    </message>
</context>
<context>
    <name>StepperSettingsCedar</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Motor current</source>
        <translation>Motorstrom</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Vsense setting:</source>
        <translation>Vsense-Einstellung:</translation>
    </message>
    <message>
        <source>peak [A]</source>
        <translation>Spitze [A]</translation>
    </message>
    <message>
        <source>RMS [A]</source>
        <translation>Effektiv [A]</translation>
    </message>
    <message>
        <source>Standby current:</source>
        <translation>Ruhestrom:</translation>
    </message>
    <message>
        <source>Run current:</source>
        <translation>Laufstrom:</translation>
    </message>
    <message>
        <source>[int]</source>
        <translation>[int]</translation>
    </message>
    <message>
        <source>Limit switches</source>
        <translation>Endschalter</translation>
    </message>
    <message>
        <source>Microstep resolution</source>
        <translation>Mikroschrittauflösung</translation>
    </message>
    <message>
        <source>Microsteps:</source>
        <translation>Mikroschritte:</translation>
    </message>
</context>
<context>
    <name>StepperSettingsHazel</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Motor current</source>
        <translation>Motorstrom</translation>
    </message>
    <message>
        <source>Run current:</source>
        <translation>Laufstrom:</translation>
    </message>
    <message>
        <source>peak [A]</source>
        <translation>Spitze [A]</translation>
    </message>
    <message>
        <source>RMS [A]</source>
        <translation>Effektiv [A]</translation>
    </message>
    <message>
        <source>Standby current:</source>
        <translation>Ruhestrom:</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Power down delay:</source>
        <translation>Absenkverzögerung:</translation>
    </message>
    <message>
        <source>Boost current:</source>
        <translation>Boost-Strom:</translation>
    </message>
    <message>
        <source>[int]</source>
        <translation>[int]</translation>
    </message>
    <message>
        <source>Jumper settings:</source>
        <translation>Jumper-Einstellungen:</translation>
    </message>
    <message>
        <source>Vsense setting:</source>
        <translation>Vsense-Einstellung:</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;table border=&quot;1&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; color:0;&quot; cellspacing=&quot;0&quot; cellpadding=&quot;0&quot;&gt;&lt;tr&gt;&lt;td width=&quot;333&quot; bgcolor=&quot;#ffff00&quot; style=&quot; padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;&quot;&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-family:&apos;ManualOffice&apos;; font-weight:600; background-color:#ffff00;&quot;&gt;CAUTION&lt;/span&gt;&lt;/p&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; style=&quot; padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;&quot;&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;Do not remove / install jumpers while module is powered-on!&lt;/span&gt;&lt;/p&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;table border=&quot;1&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; color:0;&quot; cellspacing=&quot;0&quot; cellpadding=&quot;0&quot;&gt;&lt;tr&gt;&lt;td width=&quot;333&quot; bgcolor=&quot;#ffff00&quot; style=&quot; padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;&quot;&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-family:&apos;ManualOffice&apos;; font-weight:600; background-color:#ffff00;&quot;&gt;VORSICHT&lt;/span&gt;&lt;/p&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; style=&quot; padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;&quot;&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;Jumper nicht bei eingeschaltetem Modul entfernen oder einsetzen!&lt;/span&gt;&lt;/p&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Both open</source>
        <translation>Beide offen</translation>
    </message>
    <message>
        <source>Pin 3-4
Both open</source>
        <translation>Pin 3-4
Beide offen</translation>
    </message>
    <message>
        <source>Limit switches</source>
        <translation>Endschalter</translation>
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
        <source>Microstep resolution</source>
        <translation>Mikroschrittauflösung</translation>
    </message>
    <message>
        <source>Microsteps:</source>
        <translation>Mikroschritte:</translation>
    </message>
    <message>
        <source>Pin 3-4
Both closed</source>
        <translation>Pin 3-4
Beide geschlossen</translation>
    </message>
</context>
<context>
    <name>StepperSettingsLarch</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Motor current</source>
        <translation>Motorstrom</translation>
    </message>
    <message>
        <source>peak [A]</source>
        <translation>Spitze [A]</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Run current:</source>
        <translation>Laufstrom:</translation>
    </message>
    <message>
        <source>Standby current:</source>
        <translation>Ruhestrom:</translation>
    </message>
    <message>
        <source>Vsense:</source>
        <translation>Vsense:</translation>
    </message>
    <message>
        <source>[int]</source>
        <translation>[int]</translation>
    </message>
    <message>
        <source>Power down delay:</source>
        <translation>Absenkverzögerung:</translation>
    </message>
    <message>
        <source>Boost current:</source>
        <translation>Boost-Strom:</translation>
    </message>
    <message>
        <source>*10ms</source>
        <translation>*10ms</translation>
    </message>
    <message>
        <source>RMS [A]</source>
        <translation>Effektiv [A]</translation>
    </message>
    <message>
        <source>Limit switches</source>
        <translation>Endschalter</translation>
    </message>
    <message>
        <source>AP 13 (0..1)</source>
        <translation>AP 13 (0..1)</translation>
    </message>
    <message>
        <source>Left limit switch disable</source>
        <translation>Linken Endschalter abschalten</translation>
    </message>
    <message>
        <source>AP 12 (0..1)</source>
        <translation>AP 12 (0..1)</translation>
    </message>
    <message>
        <source>Right limit switch disable</source>
        <translation>Rechten Endschalter abschalten</translation>
    </message>
    <message>
        <source>Microstep resolution</source>
        <translation>Mikroschrittauflösung</translation>
    </message>
    <message>
        <source>Microsteps:</source>
        <translation>Mikroschritte:</translation>
    </message>
</context>
<context>
    <name>StepperSettingsMaple</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Run current [int]:</source>
        <translation>Laufstrom [int]:</translation>
    </message>
    <message>
        <source>peak [A]:</source>
        <translation>Spitze [A]:</translation>
    </message>
    <message>
        <source>RMS [A]:</source>
        <translation>Effektiv [A]:</translation>
    </message>
    <message>
        <source>Supply voltage:</source>
        <translation>Versorgungsspannung:</translation>
    </message>
    <message>
        <source>DC current:</source>
        <translation>Gleichstrom:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Temperatur:</translation>
    </message>
    <message>
        <source>Open loop</source>
        <translation>Open-Loop</translation>
    </message>
    <message>
        <source>Standby current [int]:</source>
        <translation>Ruhestrom [int]:</translation>
    </message>
    <message>
        <source>Boost current [int]:</source>
        <translation>Boost-Strom [int]:</translation>
    </message>
    <message>
        <source>Power down delay [int]:</source>
        <translation>Absenkverzögerung [int]:</translation>
    </message>
    <message>
        <source>Microsteps:</source>
        <translation>Mikroschritte:</translation>
    </message>
    <message>
        <source>Chopper</source>
        <translation>Chopper</translation>
    </message>
    <message>
        <source>Blank time:</source>
        <translation>Austastzeit:</translation>
    </message>
    <message>
        <source>Hysteresis decrement:</source>
        <translation>Hysterese-Dekrement:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Hysteresis end:</source>
        <translation>Hysterese-Ende:</translation>
    </message>
    <message>
        <source>Slope high side:</source>
        <translation>Flankensteilheit High-Side:</translation>
    </message>
    <message>
        <source>Hysteresis start:</source>
        <translation>Hysterese-Anfang:</translation>
    </message>
    <message>
        <source>Slope low side:</source>
        <translation>Flankensteilheit Low-Side:</translation>
    </message>
    <message>
        <source>Off time:</source>
        <translation>Ausschaltzeit:</translation>
    </message>
</context>
</TS>
