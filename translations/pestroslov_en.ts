<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>Faults</name>
    <message>
        <source>в конце одна «\»: саму косую черту пишут \\</source>
        <translation>a lone «\» at the end: write \\ for a backslash</translation>
    </message>
    <message>
        <source>после \x нужны одна или две шестнадцатеричные цифры</source>
        <translation>\x takes one or two hex digits</translation>
    </message>
    <message>
        <source>неизвестная экранировка \%1: есть \\, \a, \b, \e, \f, \n, \r, \t, \v, \xHH</source>
        <translation>unknown escape \%1: there are \\, \a, \b, \e, \f, \n, \r, \t, \v, \xHH</translation>
    </message>
    <message>
        <source>байт \x00 (NUL) обрывает строку IRC</source>
        <translation>the byte \x00 (NUL) ends an IRC line</translation>
    </message>
    <message>
        <source>для JSON нужны одни тэги, например &lt;b&gt;&lt;i&gt;, без текста вокруг</source>
        <translation>JSON takes tags alone, such as &lt;b&gt;&lt;i&gt;, with no text around them</translation>
    </message>
    <message>
        <source>«&lt;» без закрывающей «&gt;»</source>
        <translation>a «&lt;» with no closing «&gt;»</translation>
    </message>
    <message>
        <source>закрывающий тэг %1 среди открывающих</source>
        <translation>a closing tag %1 among the opening ones</translation>
    </message>
    <message>
        <source>открывающий тэг %1 среди закрывающих</source>
        <translation>an opening tag %1 among the closing ones</translation>
    </message>
    <message>
        <source>неизвестный стиль %1: для JSON есть &lt;b&gt;, &lt;i&gt;, &lt;u&gt;, &lt;st&gt;, &lt;obf&gt;</source>
        <translation>unknown style %1: JSON knows &lt;b&gt;, &lt;i&gt;, &lt;u&gt;, &lt;st&gt;, &lt;obf&gt;</translation>
    </message>
    <message>
        <source>одиночная «}»: скобку пишут }}</source>
        <translation>a lone «}»: write }} for a brace</translation>
    </message>
    <message>
        <source>«{» не закрыта: скобку пишут {{</source>
        <translation>a «{» is not closed: write {{ for a brace</translation>
    </message>
    <message>
        <source>нет {c}: в элементе должен быть его знак</source>
        <translation>no {c}: the element must hold its character</translation>
    </message>
    <message>
        <source>{c} не один раз: знак в элементе один</source>
        <translation>{c} more than once: the element holds its character once</translation>
    </message>
    <message>
        <source>неизвестная подстановка {%1}: есть {c}, {hex}, {r}, {g}, {b}</source>
        <translation>unknown placeholder {%1}: there are {c}, {hex}, {r}, {g}, {b}</translation>
    </message>
    <message>
        <source>без переносов строки</source>
        <translation>no line breaks, please</translation>
    </message>
    <message>
        <source>байт \x00 (NUL) обрывает запись</source>
        <translation>the byte \x00 (NUL) ends a record</translation>
    </message>
    <message>
        <source>нет такого имени: «%1»</source>
        <translation>no such name: «%1»</translation>
    </message>
    <message>
        <source>целое число от 0 до %1</source>
        <translation>a whole number from 0 to %1</translation>
    </message>
    <message>
        <source>это не цвет: нужно #RRGGBB или #RGB: %1</source>
        <translation>not a colour: #RRGGBB or #RGB is needed: %1</translation>
    </message>
    <message>
        <source>своих цветов нужно от %1 до %2</source>
        <translation>%1 to %2 own colours are needed</translation>
    </message>
</context>
<context>
    <name>Markups</name>
    <message>
        <source>HTML &lt;font&gt;</source>
        <translation>HTML &lt;font&gt;</translation>
    </message>
    <message>
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message>
        <source>HTML &lt;span style&gt;</source>
        <translation>HTML &lt;span style&gt;</translation>
    </message>
    <message>
        <source>BBCode (форумы)</source>
        <translation>BBCode (forums)</translation>
    </message>
    <message>
        <source>BBCode</source>
        <translation>BBCode</translation>
    </message>
    <message>
        <source>MiniMessage (Minecraft)</source>
        <translation>MiniMessage (Minecraft)</translation>
    </message>
    <message>
        <source>MiniMessage</source>
        <translation>MiniMessage</translation>
    </message>
    <message>
        <source>&amp;#RRGGBB (плагины Minecraft)</source>
        <translation>&amp;#RRGGBB (Minecraft plugins)</translation>
    </message>
    <message>
        <source>коды &amp;#RRGGBB</source>
        <translation>&amp;#RRGGBB codes</translation>
    </message>
    <message>
        <source>&amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B (Spigot)</source>
        <translation>&amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B (Spigot)</translation>
    </message>
    <message>
        <source>коды &amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B</source>
        <translation>&amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B codes</translation>
    </message>
    <message>
        <source>§x§R§R§G§G§B§B (файлы, MOTD)</source>
        <translation>§x§R§R§G§G§B§B (files, MOTD)</translation>
    </message>
    <message>
        <source>коды §x§R§R§G§G§B§B</source>
        <translation>§x§R§R§G§G§B§B codes</translation>
    </message>
    <message>
        <source>IRC, 16 цветов</source>
        <translation>IRC, 16 colours</translation>
    </message>
    <message>
        <source>коды IRC</source>
        <translation>IRC codes</translation>
    </message>
    <message>
        <source>IRC, 99 цветов</source>
        <translation>IRC, 99 colours</translation>
    </message>
    <message>
        <source>терминал, 24 бита</source>
        <translation>terminal, 24-bit</translation>
    </message>
    <message>
        <source>коды терминала</source>
        <translation>terminal codes</translation>
    </message>
    <message>
        <source>терминал, 256 цветов</source>
        <translation>terminal, 256 colours</translation>
    </message>
    <message>
        <source>текст JSON (Minecraft)</source>
        <translation>JSON text (Minecraft)</translation>
    </message>
    <message>
        <source>текст JSON</source>
        <translation>JSON text</translation>
    </message>
    <message>
        <source>свой элемент</source>
        <translation>your own element</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>TChatSettings</name>
    <message>
        <source>Stops=%1 — не от 2 до 16 цветов #RRGGBB</source>
        <translation>Stops=%1 — not 2 to 16 colours #RRGGBB</translation>
    </message>
    <message>
        <source>Limit=%1 — не целое число</source>
        <translation>Limit=%1 — not a whole number</translation>
    </message>
    <message>
        <source>Limit=%1 — больше наибольшего, %2</source>
        <translation>Limit=%1 — past the largest, %2</translation>
    </message>
    <message>
        <source>Count=%1 — не utf16 и не bytes</source>
        <translation>Count=%1 — neither utf16 nor bytes</translation>
    </message>
    <message>
        <source>%1=%2 — запятая вне двойных кавычек</source>
        <translation>%1=%2 — a comma outside double quotes</translation>
    </message>
    <message>
        <source>Element=%1 — %2</source>
        <translation>Element=%1 — %2</translation>
    </message>
    <message>
        <source>Escape=%1 — не none, html и не json</source>
        <translation>Escape=%1 — not none, html or json</translation>
    </message>
    <message>
        <source>Format=%1 — нет такой разметки (есть %2)</source>
        <translation>Format=%1 — no such markup (there are %2)</translation>
    </message>
    <message>
        <source>Format=%1 — нет годного Element</source>
        <translation>Format=%1 — no good Element</translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>файл испорчен, ни одно значение не взято</source>
        <translation>the file is damaged; no value was taken</translation>
    </message>
    <message>
        <source>на месте файла — папка</source>
        <translation>a folder stands where the file should be</translation>
    </message>
    <message>
        <source>%1 — файл, а не папка</source>
        <translation>%1 is a file, not a folder</translation>
    </message>
    <message>
        <source>нет прав на запись</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>запись не удалась</source>
        <translation>writing failed</translation>
    </message>
    <message>
        <source>его старый текст не сохранить в %1: %2</source>
        <translation>its old text cannot be kept in %1: %2</translation>
    </message>
</context>
<context>
    <name>TEdit</name>
    <message numerus="yes">
        <source>… — длинное сообщение, %Ln знаков UTF-16</source>
        <translation>
            <numerusform>… — a long message, %Ln UTF-16 character</numerusform>
            <numerusform>… — a long message, %Ln UTF-16 characters</numerusform>
        </translation>
    </message>
    <message>
        <source>Вставить вместо сообщения</source>
        <translation>Paste Instead of the Message</translation>
    </message>
    <message>
        <source>Удалить сообщение</source>
        <translation>Delete the Message</translation>
    </message>
    <message>
        <source>Вернуть прежнее сообщение</source>
        <translation>Bring Back the Previous Message</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Привет Вам Всем! :)</source>
        <translation>Hello to You All! :)</translation>
    </message>
    <message>
        <source>Да, да! Суда ввести текст!</source>
        <translation>Yes, yes! Type your text here!</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Открытые &quot;тэги&quot;:</source>
        <translation>Opening &quot;tags&quot;:</translation>
    </message>
    <message>
        <source>Тэги, если нужно!</source>
        <translation>Tags, if you need them!</translation>
    </message>
    <message>
        <source>Закрытые &quot;тэги&quot;:</source>
        <translation>Closing &quot;tags&quot;:</translation>
    </message>
    <message>
        <source>Закрыть все, что открывали!</source>
        <translation>Close everything you opened!</translation>
    </message>
    <message>
        <source>Размер:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Размер шрифта (1-9)</source>
        <translation>Font size (1-9)</translation>
    </message>
    <message>
        <source>Счетчик размера</source>
        <translation>Size spinner</translation>
    </message>
    <message>
        <source>Больше</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>Меньше</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>Увеличить размер шрифта</source>
        <translation>Make the font larger</translation>
    </message>
    <message>
        <source>Уменьшить размер шрифта</source>
        <translation>Make the font smaller</translation>
    </message>
    <message>
        <source>Цветовая схема</source>
        <translation>Colour scheme</translation>
    </message>
    <message>
        <source>Золотой цвет!</source>
        <translation>Gold colour!</translation>
    </message>
    <message>
        <source>Серебрянный цвет!</source>
        <translation>Silver colour!</translation>
    </message>
    <message>
        <source>Розовый  цвет!</source>
        <translation>Pink colour!</translation>
    </message>
    <message>
        <source>Зеленый цвет!</source>
        <translation>Green colour!</translation>
    </message>
    <message>
        <source>Цвета в СЛУЧАЙНОМ порядке</source>
        <translation>Colours in RANDOM order</translation>
    </message>
    <message>
        <source>S+тэги</source>
        <translation>S+tags</translation>
    </message>
    <message>
        <source>Строка + ваши тэги</source>
        <translation>The line + your tags</translation>
    </message>
    <message>
        <source>Свои</source>
        <translation>Own</translation>
    </message>
    <message>
        <source>Свои цвета, плавный переход!</source>
        <translation>Your own colours, a smooth blend!</translation>
    </message>
    <message>
        <source>Есть!</source>
        <translation>Go!</translation>
    </message>
    <message>
        <source>Переделать строку в HTML и копировать в буфер</source>
        <extracomment>The window puts the markup&apos;s name in the place of HTML: keep HTML in the translation.</extracomment>
        <translation>Turn the line into HTML and copy it to the clipboard</translation>
    </message>
    <message>
        <source>О..</source>
        <translation>About..</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Буфер</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>Из окна редактирования ВЫРЕЗАТЬ в буфер</source>
        <translation>CUT from the edit window to the clipboard</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>ВЫХОД</source>
        <translation>EXIT</translation>
    </message>
    <message>
        <source>Свои цвета, предел строки чата и разметка строки</source>
        <translation>Own colours, the chat&apos;s line limit and the line&apos;s markup</translation>
    </message>
    <message>
        <source>Свои цвета, предел строки и разметка</source>
        <translation>Own colours, line limit and markup</translation>
    </message>
    <message>
        <source>Окно для посчитанных строк и их редактирования</source>
        <translation>The window for the lines made, and for editing them</translation>
    </message>
    <message>
        <source>Готовая строка</source>
        <translation>The finished line</translation>
    </message>
    <message>
        <source>Строка состояния</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>Разметка строки; выбрать другую — «…»</source>
        <translation>The line&apos;s markup; to choose another, «…»</translation>
    </message>
    <message>
        <source>Своих цветов ещё нет: выберите их — Enter или «…»</source>
        <translation>No own colours yet: choose them with Enter or «…»</translation>
    </message>
    <message>
        <source>байт %1 не начинает знак UTF-8, а буфер обмена держит только текст</source>
        <translation>byte %1 starts no UTF-8 character, and the clipboard holds only text</translation>
    </message>
    <message>
        <source>Нечего переделывать: сообщение пустое!</source>
        <translation>Nothing to turn: the message is empty!</translation>
    </message>
    <message>
        <source>Строка не сделана: своих цветов нет!</source>
        <translation>No line made: there are no own colours!</translation>
    </message>
    <message numerus="yes">
        <source>Строка не влезет в чат: ей нужно не меньше %Ln байтов UTF-8, а предел — %1</source>
        <translation>
            <numerusform>The line will not fit the chat: it needs at least %Ln UTF-8 byte, and the limit is %1</numerusform>
            <numerusform>The line will not fit the chat: it needs at least %Ln UTF-8 bytes, and the limit is %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Строка не влезет в чат: ей нужно не меньше %Ln знаков UTF-16, а предел — %1</source>
        <translation>
            <numerusform>The line will not fit the chat: it needs at least %Ln UTF-16 character, and the limit is %1</numerusform>
            <numerusform>The line will not fit the chat: it needs at least %Ln UTF-16 characters, and the limit is %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Строка не сделана: %1 — %2</source>
        <translation>No line made: %1 — %2</translation>
    </message>
    <message>
        <source>Строка не сделана: свой элемент разметки не годится (%1); исправьте его в «…»</source>
        <translation>No line made: your own markup element will not do (%1); correct it in «…»</translation>
    </message>
    <message>
        <source>Разметка: %1</source>
        <translation>Markup: %1</translation>
    </message>
    <message numerus="yes">
        <source>Цвета поделены, чтобы строка влезла в предел: по %Ln знаков на цвет</source>
        <translation>
            <numerusform>Colours shared out so that the line fits the limit: %Ln character a colour</numerusform>
            <numerusform>Colours shared out so that the line fits the limit: %Ln characters a colour</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Цвета поделены, чтобы строка влезла в предел: по %1–%Ln знаков на цвет</source>
        <translation>
            <numerusform>Colours shared out so that the line fits the limit: %1–%Ln character a colour</numerusform>
            <numerusform>Colours shared out so that the line fits the limit: %1–%Ln characters a colour</numerusform>
        </translation>
    </message>
    <message>
        <source>Прога написана да C++ и Qt %1</source>
        <translation>The program is written in C++ and Qt %1</translation>
    </message>
    <message>
        <source> для Интернет чатов (chat.example.org, www.example.com/chat)</source>
        <translation> for Internet chats (chat.example.org, www.example.com/chat)</translation>
    </message>
    <message>
        <source> где поддерживаются такие тэги как &lt;font&gt;. !FreeWare!</source>
        <translation> that take such tags as &lt;font&gt;. !FreeWare!</translation>
    </message>
    <message>
        <source>Кому интересно, пишите - pestroslov@example.org</source>
        <translation>If you are interested, write to pestroslov@example.org</translation>
    </message>
    <message>
        <source>Настройки из файла %1 прочитаны не целиком. Отброшено:</source>
        <translation>The settings in the file %1 were not read whole. Dropped:</translation>
    </message>
    <message>
        <source>Вместо отброшенного взяты значения по умолчанию. Файл будет написан заново, когда вы нажмёте OK в «…», а его старый текст останется рядом, в %1.</source>
        <translation>The defaults stand in for what was dropped. The file will be written anew when you press OK in «…», and its old text will stay beside it, in %1.</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>Предпросмотр</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>TOwnColoursDialog</name>
    <message>
        <source>Набранный «§» показан как «⸹»: игра принимает «§» со следующим знаком за код.</source>
        <translation>A typed «§» is shown as «⸹»: the game takes «§» with the character after it for a code.</translation>
    </message>
    <message>
        <source>Для файлов плагинов и MOTD: «§», набранный в чате игры, отключает игрока от сервера. </source>
        <translation>For plugin files and MOTDs: a «§» typed in the game&apos;s chat disconnects the player from the server. </translation>
    </message>
    <message>
        <source>Цвета 16–98 многие клиенты IRC показывают иначе.</source>
        <translation>Many IRC clients show colours 16–98 differently.</translation>
    </message>
    <message>
        <source>Переход цветов</source>
        <translation>Colour blend</translation>
    </message>
    <message>
        <source>Закат</source>
        <translation>Sunset</translation>
    </message>
    <message>
        <source>Радуга</source>
        <translation>Rainbow</translation>
    </message>
    <message>
        <source>Море</source>
        <translation>Sea</translation>
    </message>
    <message>
        <source>Огонь</source>
        <translation>Fire</translation>
    </message>
    <message>
        <source>Лес</source>
        <translation>Forest</translation>
    </message>
    <message>
        <source>Красный в синий</source>
        <translation>Red to blue</translation>
    </message>
    <message>
        <source>Свои цвета</source>
        <translation>Own Colours</translation>
    </message>
    <message>
        <source>Готовые наборы</source>
        <translation>Ready-made sets</translation>
    </message>
    <message>
        <source>Готовые наборы…</source>
        <translation>Ready-made sets…</translation>
    </message>
    <message>
        <source>Цвета по порядку</source>
        <translation>Colours in order</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Убрать</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Выше</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Ниже</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Выбрать цвет…</source>
        <translation>Pick a colour…</translation>
    </message>
    <message>
        <source>Цвет (#RRGGBB):</source>
        <translation>Colour (#RRGGBB):</translation>
    </message>
    <message>
        <source>Это не цвет: нужно #RRGGBB или #RGB</source>
        <translation>Not a colour: #RRGGBB or #RGB is needed</translation>
    </message>
    <message>
        <source>Переход:</source>
        <translation>Blend:</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Предел строки чата</source>
        <translation>The chat&apos;s line limit</translation>
    </message>
    <message>
        <source>0 — без ограничения, до %1</source>
        <translation>0 — no limit, up to %1</translation>
    </message>
    <message>
        <source>Как чат считает длину</source>
        <translation>How the chat counts length</translation>
    </message>
    <message>
        <source>знаков UTF-16 (как браузер)</source>
        <translation>UTF-16 characters (as a browser)</translation>
    </message>
    <message>
        <source>байтов UTF-8 (как IRC)</source>
        <translation>UTF-8 bytes (as IRC)</translation>
    </message>
    <message>
        <source>Предел строки:</source>
        <translation>Line limit:</translation>
    </message>
    <message>
        <source>Разметка строки</source>
        <translation>The line&apos;s markup</translation>
    </message>
    <message>
        <source>Разметка:</source>
        <translation>Markup:</translation>
    </message>
    <message>
        <source>Свой элемент</source>
        <translation>Own element</translation>
    </message>
    <message>
        <source>Свой элемент:</source>
        <translation>Own element:</translation>
    </message>
    <message>
        <source>{c} — знак (ровно один раз), {hex} — RRGGBB, {r} {g} {b} — 0–255, {{ и }} — скобки</source>
        <translation>{c} — the character (exactly once), {hex} — RRGGBB, {r} {g} {b} — 0–255, {{ and }} — braces</translation>
    </message>
    <message>
        <source>Как элемент пишет знак {c}</source>
        <translation>How the element writes the character {c}</translation>
    </message>
    <message>
        <source>как набран</source>
        <translation>as typed</translation>
    </message>
    <message>
        <source>для HTML (&amp;lt; &amp;amp; &amp;quot;)</source>
        <translation>for HTML (&amp;lt; &amp;amp; &amp;quot;)</translation>
    </message>
    <message>
        <source>для строки JSON (&quot; \)</source>
        <translation>for a JSON string (&quot; \)</translation>
    </message>
    <message>
        <source>Знак {c}:</source>
        <translation>Character {c}:</translation>
    </message>
    <message>
        <source>Элемент не годится: %1</source>
        <translation>The element will not do: %1</translation>
    </message>
    <message>
        <source>Цвет</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Не могу сохранить настройки в %1: %2.
Исправьте это и попробуйте ещё раз или отмените.</source>
        <translation>Cannot save the settings in %1: %2.
Correct this and try again, or cancel.</translation>
    </message>
</context>
<context>
    <name>TPreview</name>
    <message>
        <source>Предпросмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Строка из окна редактирования так, как её покажет чат, и её длина</source>
        <translation>The line from the edit window as the chat will show it, and its length</translation>
    </message>
    <message>
        <source>Строка в чате</source>
        <translation>The line in the chat</translation>
    </message>
    <message>
        <source>Строка с её цветами и тэгами, как её покажет чат</source>
        <translation>The line with its colours and tags, as the chat will show it</translation>
    </message>
    <message>
        <source>Строка показана не вся</source>
        <translation>The line is not shown whole</translation>
    </message>
    <message>
        <source>Длина в поле ввода:</source>
        <translation>Length in the input field:</translation>
    </message>
    <message>
        <source>Сколько знаков насчитает поле ввода чата (единицы UTF-16)</source>
        <translation>How many characters the chat&apos;s input field will count (UTF-16 units)</translation>
    </message>
    <message>
        <source>Размер в UTF-8:</source>
        <translation>Size in UTF-8:</translation>
    </message>
    <message>
        <source>Сколько байт займёт строка в кодировке UTF-8</source>
        <translation>How many bytes the line takes in UTF-8</translation>
    </message>
    <message>
        <source>Видно знаков:</source>
        <translation>Characters seen:</translation>
    </message>
    <message>
        <source>Сколько знаков увидит читатель: без тэгов, буква с ударением или эмодзи — один знак</source>
        <translation>How many characters a reader will see: no tags, and a letter with an accent or an emoji is one character</translation>
    </message>
    <message>
        <source>Предел чата:</source>
        <translation>Chat&apos;s limit:</translation>
    </message>
    <message>
        <source>Предел длины строки в чате из диалога своих цветов, и влезает ли в него строка</source>
        <translation>The chat&apos;s line length limit from the own colours&apos; dialog, and whether the line fits it</translation>
    </message>
    <message>
        <source>&amp;Тёмный фон</source>
        <translation>&amp;Dark background</translation>
    </message>
    <message>
        <source>Тёмный фон</source>
        <translation>Dark background</translation>
    </message>
    <message>
        <source>Показать строку на тёмном фоне чата вместо светлого</source>
        <translation>Show the line on a dark chat background instead of a light one</translation>
    </message>
    <message>
        <source>Строка длинная: показано только её начало. Счёт ниже — по всей строке.</source>
        <translation>The line is long: only its beginning is shown. The counts below are of the whole line.</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message numerus="yes">
        <source>%Ln байтов UTF-8</source>
        <translation>
            <numerusform>%Ln UTF-8 byte</numerusform>
            <numerusform>%Ln UTF-8 bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln знаков UTF-16</source>
        <translation>
            <numerusform>%Ln UTF-16 character</numerusform>
            <numerusform>%Ln UTF-16 characters</numerusform>
        </translation>
    </message>
    <message>
        <source>строка влезает</source>
        <translation>the line fits</translation>
    </message>
    <message>
        <source>строка НЕ влезает</source>
        <translation>the line does NOT fit</translation>
    </message>
</context>
<context>
    <name>page</name>
    <message>
        <source>Каждый знак сообщения — своим цветом: строка для чата, форума или игры.</source>
        <translation>Every character of the message in its own colour: a line for a chat, a forum or a game.</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Язык страницы</source>
        <translation>The page&apos;s language</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Да, да! Суда ввести текст! Enter — сделать строку (как «Есть!»)</source>
        <translation>Yes, yes! Type your text here! Enter makes the line (as «Go!» does)</translation>
    </message>
    <message>
        <source>Привет Вам Всем! :)</source>
        <translation>Hello to You All! :)</translation>
    </message>
    <message>
        <source>Цвета</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>Свои цвета</source>
        <translation>Own colours</translation>
    </message>
    <message>
        <source>Переход цветов от первого знака к последнему, от 2 до 16 цветов.</source>
        <translation>A blend of colours from the first character to the last, 2 to 16 colours.</translation>
    </message>
    <message>
        <source>Цвета по порядку</source>
        <translation>Colours in order</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Добавить цвет в конец перехода</source>
        <translation>Add a colour to the end of the blend</translation>
    </message>
    <message>
        <source>Переход цветов</source>
        <translation>Colour blend</translation>
    </message>
    <message>
        <source>Разметка:</source>
        <translation>Markup:</translation>
    </message>
    <message>
        <source>Как чат, форум или игра понимают цвета</source>
        <translation>How the chat, forum or game reads colours</translation>
    </message>
    <message>
        <source>Свой элемент:</source>
        <translation>Own element:</translation>
    </message>
    <message>
        <source>{c} — знак (один раз), {hex} — цвет RRGGBB, {r} {g} {b} — 0-255, {{ и }} — скобки</source>
        <translation>{c} — the character (once), {hex} — the colour RRGGBB, {r} {g} {b} — 0-255, {{ and }} — braces</translation>
    </message>
    <message>
        <source>Знак {c}:</source>
        <translation>Character {c}:</translation>
    </message>
    <message>
        <source>Как писать знак в своём элементе: для HTML или строки JSON набранное не сломает элемент</source>
        <translation>How your element writes the character: for HTML or a JSON string, what is typed cannot break the element</translation>
    </message>
    <message>
        <source>как набран</source>
        <translation>as typed</translation>
    </message>
    <message>
        <source>для HTML (&amp;lt; &amp;amp; &amp;quot;)</source>
        <translation>for HTML (&amp;lt; &amp;amp; &amp;quot;)</translation>
    </message>
    <message>
        <source>для строки JSON (%1)</source>
        <translation>for a JSON string (%1)</translation>
    </message>
    <message>
        <source>Открытые &quot;тэги&quot;:</source>
        <translation>Opening &quot;tags&quot;:</translation>
    </message>
    <message>
        <source>Закрытые &quot;тэги&quot;:</source>
        <translation>Closing &quot;tags&quot;:</translation>
    </message>
    <message>
        <source>Размер:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Размер шрифта (1-9): стрелки вверх и вниз меняют его</source>
        <translation>Font size (1-9): the up and down arrows change it</translation>
    </message>
    <message>
        <source>Больше</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>Увеличить размер шрифта</source>
        <translation>Make the font larger</translation>
    </message>
    <message>
        <source>Меньше</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>Уменьшить размер шрифта</source>
        <translation>Make the font smaller</translation>
    </message>
    <message>
        <source>Предел строки:</source>
        <translation>Line limit:</translation>
    </message>
    <message>
        <source>Предел строки чата: 0 — без ограничения</source>
        <translation>The chat&apos;s line limit: 0 — no limit</translation>
    </message>
    <message>
        <source>Как чат считает длину:</source>
        <translation>How the chat counts length:</translation>
    </message>
    <message>
        <source>Как чат считает длину</source>
        <translation>How the chat counts length</translation>
    </message>
    <message>
        <source>знаков UTF-16 (как браузер)</source>
        <translation>UTF-16 characters (as a browser)</translation>
    </message>
    <message>
        <source>байтов UTF-8 (как IRC)</source>
        <translation>UTF-8 bytes (as IRC)</translation>
    </message>
    <message>
        <source>Есть!</source>
        <translation>Go!</translation>
    </message>
    <message>
        <source>Переделать строку в HTML и копировать в буфер</source>
        <translation>Turn the line into HTML and copy it to the clipboard</translation>
    </message>
    <message>
        <source>Буфер</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>Из окна редактирования ВЫРЕЗАТЬ в буфер</source>
        <translation>CUT from the edit window to the clipboard</translation>
    </message>
    <message>
        <source>О..</source>
        <translation>About..</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Загрузка…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>Строка</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Окно для посчитанных строк</source>
        <translation>The window for the lines made</translation>
    </message>
    <message>
        <source>Предпросмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Тёмный фон</source>
        <translation>Dark background</translation>
    </message>
    <message>
        <source>Показать строку на тёмном фоне чата вместо светлого</source>
        <translation>Show the line on a dark chat background instead of a light one</translation>
    </message>
    <message>
        <source>Строка в чате</source>
        <translation>The line in the chat</translation>
    </message>
    <message>
        <source>Длина в поле ввода:</source>
        <translation>Length in the input field:</translation>
    </message>
    <message>
        <source>Сколько знаков насчитает поле ввода чата (единицы UTF-16)</source>
        <translation>How many characters the chat&apos;s input field will count (UTF-16 units)</translation>
    </message>
    <message>
        <source>Размер в UTF-8:</source>
        <translation>Size in UTF-8:</translation>
    </message>
    <message>
        <source>Сколько байт займёт строка в кодировке UTF-8</source>
        <translation>How many bytes the line takes in UTF-8</translation>
    </message>
    <message>
        <source>Видно знаков:</source>
        <translation>Characters seen:</translation>
    </message>
    <message>
        <source>Сколько знаков увидит читатель: буква с ударением или эмодзи — один знак</source>
        <translation>How many characters a reader will see: a letter with an accent or an emoji is one character</translation>
    </message>
    <message>
        <source>Цветов:</source>
        <translation>Colours:</translation>
    </message>
    <message>
        <source>Сколько цветов в строке: при пределе соседние знаки делят цвет</source>
        <translation>How many colours the line has: under a limit, neighbouring characters share a colour</translation>
    </message>
    <message>
        <source>Предел чата:</source>
        <translation>Chat&apos;s limit:</translation>
    </message>
    <message>
        <source>Предел длины строки в чате, и влезает ли в него строка</source>
        <translation>The chat&apos;s line length limit, and whether the line fits it</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Открытые тэги</source>
        <translation>Opening tags</translation>
    </message>
    <message>
        <source>Закрытые тэги</source>
        <translation>Closing tags</translation>
    </message>
    <message>
        <source>Схема</source>
        <translation>Scheme</translation>
    </message>
    <message>
        <source>Предел строки</source>
        <translation>Line limit</translation>
    </message>
    <message>
        <source>Разметка</source>
        <translation>Markup</translation>
    </message>
    <message>
        <source>Шаблон</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Знак {c}</source>
        <translation>Character {c}</translation>
    </message>
    <message>
        <source>Поле</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>Золотой цвет!</source>
        <translation>Gold colour!</translation>
    </message>
    <message>
        <source>Серебрянный цвет!</source>
        <translation>Silver colour!</translation>
    </message>
    <message>
        <source>Розовый  цвет!</source>
        <translation>Pink colour!</translation>
    </message>
    <message>
        <source>Зеленый цвет!</source>
        <translation>Green colour!</translation>
    </message>
    <message>
        <source>Цвета в СЛУЧАЙНОМ порядке</source>
        <translation>Colours in RANDOM order</translation>
    </message>
    <message>
        <source>Строка + ваши тэги</source>
        <translation>The line + your tags</translation>
    </message>
    <message>
        <source>Свои цвета, плавный переход!</source>
        <translation>Your own colours, a smooth blend!</translation>
    </message>
    <message>
        <source>Убрать</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Цвет %1</source>
        <translation>Colour %1</translation>
    </message>
    <message>
        <source>Выбрать цвет…</source>
        <translation>Pick a colour…</translation>
    </message>
    <message>
        <source>Цвет %1 (#RRGGBB)</source>
        <translation>Colour %1 (#RRGGBB)</translation>
    </message>
    <message>
        <source>Цвет (#RRGGBB или #RGB)</source>
        <translation>Colour (#RRGGBB or #RGB)</translation>
    </message>
    <message>
        <source>Убрать цвет %1</source>
        <translation>Remove colour %1</translation>
    </message>
    <message>
        <source> (C-экранирование: %1, %2)</source>
        <translation> (C escapes: %1, %2)</translation>
    </message>
    <message>
        <source>Тэги, если нужно!</source>
        <translation>Tags, if you need them!</translation>
    </message>
    <message>
        <source>Закрыть все, что открывали!</source>
        <translation>Close everything you opened!</translation>
    </message>
    <message>
        <source>Готово: введите сообщение и нажмите «Есть!» (или Enter).</source>
        <translation>Ready: type a message and press «Go!» (or Enter).</translation>
    </message>
    <message>
        <source>Не загрузился составитель строк: %1</source>
        <translation>The line maker did not load: %1</translation>
    </message>
    <message>
        <source>Этот браузер не умеет того, что нужно странице (нет %1). Страница работает в Chrome и Edge от версии 97, Firefox от 113, Safari от 16.4.</source>
        <translation>This browser lacks what the page needs (no %1). The page works in Chrome and Edge from version 97, Firefox from 113, Safari from 16.4.</translation>
    </message>
    <message>
        <source>не число</source>
        <translation>not a number</translation>
    </message>
    <message>
        <source>%1: влезает (%2)</source>
        <translation>%1: fits (%2)</translation>
    </message>
    <message>
        <source>%1: не влезает</source>
        <translation>%1: does not fit</translation>
    </message>
    <message>
        <source>Строка готова и скопирована в буфер обмена.</source>
        <translation>The line is ready and copied to the clipboard.</translation>
    </message>
    <message>
        <source>Браузер не дал доступа к буферу обмена: строка выделена — нажмите Ctrl+C.</source>
        <translation>The browser gave no access to the clipboard: the line is selected — press Ctrl+C.</translation>
    </message>
    <message>
        <source> Знаки делят цвета: %1 в %2.</source>
        <translation> Characters share colours: %1 in %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n знаков</source>
        <translation>
            <numerusform>%n character</numerusform>
            <numerusform>%n characters</numerusform>
        </translation>
    </message>
    <message>
        <source>Не хватило памяти для строки</source>
        <translation>Not enough memory for the line</translation>
    </message>
    <message>
        <source>Строка не сделана: %1</source>
        <translation>No line made: %1</translation>
    </message>
    <message>
        <source>Запрос страницы не прочитан</source>
        <translation>The page&apos;s request was not read</translation>
    </message>
    <message numerus="yes">
        <source>Строка не влезет в чат: ей нужно не меньше %n байтов UTF-8, а предел — %1</source>
        <translation>
            <numerusform>The line will not fit the chat: it needs at least %n UTF-8 byte, and the limit is %1</numerusform>
            <numerusform>The line will not fit the chat: it needs at least %n UTF-8 bytes, and the limit is %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Строка не влезет в чат: ей нужно не меньше %n знаков UTF-16, а предел — %1</source>
        <translation>
            <numerusform>The line will not fit the chat: it needs at least %n UTF-16 character, and the limit is %1</numerusform>
            <numerusform>The line will not fit the chat: it needs at least %n UTF-16 characters, and the limit is %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Нечего переделывать: сообщение пустое!</source>
        <translation>Nothing to turn: the message is empty!</translation>
    </message>
    <message numerus="yes">
        <source>… — длинное сообщение, %n знаков UTF-16</source>
        <translation>
            <numerusform>… — a long message, %n UTF-16 character</numerusform>
            <numerusform>… — a long message, %n UTF-16 characters</numerusform>
        </translation>
    </message>
    <message>
        <source>Длинное сообщение: строка будет сделана по «Есть!».</source>
        <translation>A long message: the line will be made on «Go!».</translation>
    </message>
    <message numerus="yes">
        <source>… — длинная строка, %n знаков UTF-16: в буфер обмена идёт вся</source>
        <translation>
            <numerusform>… — a long line, %n UTF-16 character: the clipboard gets all of it</numerusform>
            <numerusform>… — a long line, %n UTF-16 characters: the clipboard gets all of it</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Показано начало строки: %1 из %n знаков UTF-16.</source>
        <translation>
            <numerusform>Shown: the line&apos;s beginning, %1 of %n UTF-16 character.</numerusform>
            <numerusform>Shown: the line&apos;s beginning, %1 of %n UTF-16 characters.</numerusform>
        </translation>
    </message>
    <message>
        <source>Строка вырезана в буфер обмена.</source>
        <translation>The line is cut to the clipboard.</translation>
    </message>
    <message>
        <source>Браузер не дал доступа к буферу обмена: строка выделена — нажмите Ctrl+X.</source>
        <translation>The browser gave no access to the clipboard: the line is selected — press Ctrl+X.</translation>
    </message>
    <message>
        <source>Прога написана да C++ и WebAssembly</source>
        <translation>The program is written in C++ and WebAssembly</translation>
    </message>
    <message>
        <source> для Интернет чатов (chat.example.org, www.example.com/chat)</source>
        <translation> for Internet chats (chat.example.org, www.example.com/chat)</translation>
    </message>
    <message>
        <source> где поддерживаются такие тэги как &lt;font&gt;. !FreeWare!</source>
        <translation> that take such tags as &lt;font&gt;. !FreeWare!</translation>
    </message>
    <message>
        <source>Кому интересно, пишите - pestroslov@example.org</source>
        <translation>If you are interested, write to pestroslov@example.org</translation>
    </message>
    <message>
        <source>S+тэги</source>
        <translation>S+tags</translation>
    </message>
    <message>
        <source>Свои</source>
        <translation>Own</translation>
    </message>
    <message numerus="yes">
        <source>%n цветах</source>
        <translation>
            <numerusform>%n colour</numerusform>
            <numerusform>%n colours</numerusform>
        </translation>
    </message>
</context>
</TS>
