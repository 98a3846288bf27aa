<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru_RU">
<context>
    <name>TEdit</name>
    <message numerus="yes">
        <source>… — длинное сообщение, %Ln знаков UTF-16</source>
        <translation>
            <numerusform>… — длинное сообщение, %Ln знак UTF-16</numerusform>
            <numerusform>… — длинное сообщение, %Ln знака UTF-16</numerusform>
            <numerusform>… — длинное сообщение, %Ln знаков UTF-16</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message numerus="yes">
        <source>Строка не влезет в чат: ей нужно не меньше %Ln байтов UTF-8, а предел — %1</source>
        <translation>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %Ln байта UTF-8, а предел — %1</numerusform>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %Ln байтов UTF-8, а предел — %1</numerusform>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %Ln байтов UTF-8, а предел — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Строка не влезет в чат: ей нужно не меньше %Ln знаков UTF-16, а предел — %1</source>
        <translation>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %Ln знака UTF-16, а предел — %1</numerusform>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %Ln знаков UTF-16, а предел — %1</numerusform>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %Ln знаков UTF-16, а предел — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Цвета поделены, чтобы строка влезла в предел: по %Ln знаков на цвет</source>
        <translation>
            <numerusform>Цвета поделены, чтобы строка влезла в предел: по %Ln знаку на цвет</numerusform>
            <numerusform>Цвета поделены, чтобы строка влезла в предел: по %Ln знака на цвет</numerusform>
            <numerusform>Цвета поделены, чтобы строка влезла в предел: по %Ln знаков на цвет</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Цвета поделены, чтобы строка влезла в предел: по %1–%Ln знаков на цвет</source>
        <translation>
            <numerusform>Цвета поделены, чтобы строка влезла в предел: по %1–%Ln знаку на цвет</numerusform>
            <numerusform>Цвета поделены, чтобы строка влезла в предел: по %1–%Ln знака на цвет</numerusform>
            <numerusform>Цвета поделены, чтобы строка влезла в предел: по %1–%Ln знаков на цвет</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TPreview</name>
    <message numerus="yes">
        <source>%Ln байтов UTF-8</source>
        <translation>
            <numerusform>%Ln байт UTF-8</numerusform>
            <numerusform>%Ln байта UTF-8</numerusform>
            <numerusform>%Ln байтов UTF-8</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln знаков UTF-16</source>
        <translation>
            <numerusform>%Ln знак UTF-16</numerusform>
            <numerusform>%Ln знака UTF-16</numerusform>
            <numerusform>%Ln знаков UTF-16</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>page</name>
    <message numerus="yes">
        <source>%n знаков</source>
        <translation>
            <numerusform>%n знак</numerusform>
            <numerusform>%n знака</numerusform>
            <numerusform>%n знаков</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Строка не влезет в чат: ей нужно не меньше %n байтов UTF-8, а предел — %1</source>
        <translation>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %n байта UTF-8, а предел — %1</numerusform>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %n байтов UTF-8, а предел — %1</numerusform>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %n байтов UTF-8, а предел — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Строка не влезет в чат: ей нужно не меньше %n знаков UTF-16, а предел — %1</source>
        <translation>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %n знака UTF-16, а предел — %1</numerusform>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %n знаков UTF-16, а предел — %1</numerusform>
            <numerusform>Строка не влезет в чат: ей нужно не меньше %n знаков UTF-16, а предел — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>… — длинное сообщение, %n знаков UTF-16</source>
        <translation>
            <numerusform>… — длинное сообщение, %n знак UTF-16</numerusform>
            <numerusform>… — длинное сообщение, %n знака UTF-16</numerusform>
            <numerusform>… — длинное сообщение, %n знаков UTF-16</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>… — длинная строка, %n знаков UTF-16: в буфер обмена идёт вся</source>
        <translation>
            <numerusform>… — длинная строка, %n знак UTF-16: в буфер обмена идёт вся</numerusform>
            <numerusform>… — длинная строка, %n знака UTF-16: в буфер обмена идёт вся</numerusform>
            <numerusform>… — длинная строка, %n знаков UTF-16: в буфер обмена идёт вся</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Показано начало строки: %1 из %n знаков UTF-16.</source>
        <translation>
            <numerusform>Показано начало строки: %1 из %n знака UTF-16.</numerusform>
            <numerusform>Показано начало строки: %1 из %n знаков UTF-16.</numerusform>
            <numerusform>Показано начало строки: %1 из %n знаков UTF-16.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n цветах</source>
        <translation>
            <numerusform>%n цвете</numerusform>
            <numerusform>%n цветах</numerusform>
            <numerusform>%n цветах</numerusform>
        </translation>
    </message>
</context>
</TS>
