// The page's words, Russian as their source, and the language they are shown in. lupdate reads
// this file with the window's sources into translations/pestroslov_*.ts (context "page", this
// file's name); inline.py puts the catalogues' translations in place of CATALOGUES below and
// runs it ahead of the page's other scripts, so that page.html's elements marked data-t have
// their texts before anything is shown. lupdate's parser knows no async functions and no
// optional catch, and drops a string's backslashes: none here, a backslash goes in through %1.
"use strict";
const PageLanguage = (() => {
  // {language: {context: {source: translation, or a numerus text's forms}}}; Russian holds
  // only its plural forms, its other texts being the sources.
  const catalogues = /*CATALOGUES*/{};
  const kStored = "pestroslov.language";
  // CLDR's order of plural categories, which Qt's numerus forms follow (Russian: one, few,
  // many; English: one, other).
  const kCategories = ["zero", "one", "two", "few", "many", "other"];
  let language = "ru";
  let plurals = null;

  const has = (code) => code === "ru" || Object.hasOwn(catalogues, code);

  // %1…%9 filled in one pass, so that a filled text holding "%2" stays as it is.
  function fill(text, ...args) {
    return text.replace(/%([1-9])/g, (mark, d) => (args[d - 1] !== undefined ? String(args[d - 1]) : mark));
  }

  function number(n) {
    return new Intl.NumberFormat(language).format(n);
  }

  function pluralIndex(n, forms) {
    if (!plurals) plurals = new Intl.PluralRules(language);
    const order = kCategories.filter((c) => plurals.resolvedOptions().pluralCategories.includes(c));
    return Math.max(0, Math.min(order.indexOf(plurals.select(n)), forms - 1));
  }

  // As Qt's: the text in the chosen language, its source where it has none; with n, the
  // numerus form for n, its %n the number as the language writes it.
  function qsTranslate(context, text, comment, n) {
    const entry = catalogues[language]?.[context]?.[text];
    if (n === undefined) return typeof entry === "string" && entry ? entry : text;
    const forms = Array.isArray(entry) && entry.length && entry.every(Boolean) ? entry : [text];
    return forms[pluralIndex(n, forms.length)].replace(/%n/g, number(n));
  }
  function qsTr(text, comment, n) {
    return qsTranslate("page", text, comment, n);
  }
  // Marks a text for lupdate, translated where it is shown.
  function QT_TRANSLATE_NOOP(context, text) {
    return text;
  }
  // The window's words for the composer's faults (context Faults), by their source. Not read
  // by lupdate (their backslashes): inline.py fails the page's build where one has no entry.
  function faultWords(text) {
    return qsTranslate("Faults", text);
  }

  // Where the page opens: the language kept from the switch, else the browser's first with a
  // catalogue (as the window takes the desktop's), else English.
  function choose() {
    let kept = null;
    try {
      kept = localStorage.getItem(kStored);
    } catch (e) {
      kept = null; // storage refused: the browser's languages decide
    }
    if (kept && has(kept)) return kept;
    const tags = navigator.languages?.length ? navigator.languages : [navigator.language || ""];
    for (const tag of tags) {
      const code = String(tag).toLowerCase().split("-")[0];
      if (has(code)) return code;
    }
    return "en";
  }

  function use(code, keep) {
    language = has(code) ? code : "en";
    plurals = null;
    document.documentElement.lang = language;
    if (!keep) return;
    try {
      localStorage.setItem(kStored, language);
    } catch (e) {
      // storage refused: the choice lasts while the page is open
    }
  }

  // The languages the switch offers, each by its own name.
  function languages() {
    return ["ru", ...Object.keys(catalogues).filter((c) => c !== "ru")].map((code) => {
      let name = code;
      try {
        name = new Intl.DisplayNames([code], { type: "language" }).of(code) || code;
      } catch (e) {
        name = code;
      }
      return { code, name: name.charAt(0).toLocaleUpperCase(code) + name.slice(1) };
    });
  }

  // page.html's texts, by their keys in its data-t, data-t-title and data-t-aria-label
  // attributes.
  function staticTexts() {
    return {
      "about-text": qsTr("Каждый знак сообщения — своим цветом: строка для чата, форума или игры."),
      "language": qsTr("Язык:"),
      "language-hint": qsTr("Язык страницы"),
      "message": qsTr("Сообщение"),
      "message-hint": qsTr("Да, да! Суда ввести текст! Enter — сделать строку (как «Есть!»)"),
      "greeting": qsTr("Привет Вам Всем! :)"),
      "schemes": qsTr("Цвета"),
      "own": qsTr("Свои цвета"),
      "own-hint": qsTr("Переход цветов от первого знака к последнему, от 2 до 16 цветов."),
      "stops": qsTr("Цвета по порядку"),
      "add-stop": qsTr("Добавить"),
      "add-stop-hint": qsTr("Добавить цвет в конец перехода"),
      "strip": qsTr("Переход цветов"),
      "markup": qsTr("Разметка:"),
      "markup-hint": qsTr("Как чат, форум или игра понимают цвета"),
      "element": qsTr("Свой элемент:"),
      "element-hint": qsTr("{c} — знак (один раз), {hex} — цвет RRGGBB, {r} {g} {b} — 0-255, {{ и }} — скобки"),
      "escape": qsTr("Знак {c}:"),
      "escape-hint": qsTr("Как писать знак в своём элементе: для HTML или строки JSON набранное не сломает элемент"),
      "escape-none": qsTr("как набран"),
      "escape-html": qsTr("для HTML (&lt; &amp; &quot;)"),
      "escape-json": fill(qsTr("для строки JSON (%1)"), "\\\" \\\\"),
      "open": qsTr("Открытые \"тэги\":"),
      "close": qsTr("Закрытые \"тэги\":"),
      "size": qsTr("Размер:"),
      "size-hint": qsTr("Размер шрифта (1-9): стрелки вверх и вниз меняют его"),
      "size-up": qsTr("Больше"),
      "size-up-hint": qsTr("Увеличить размер шрифта"),
      "size-down": qsTr("Меньше"),
      "size-down-hint": qsTr("Уменьшить размер шрифта"),
      "limit": qsTr("Предел строки:"),
      "limit-hint": qsTr("Предел строки чата: 0 — без ограничения"),
      "unit": qsTr("Как чат считает длину:"),
      "unit-hint": qsTr("Как чат считает длину"),
      "unit-utf16": qsTr("знаков UTF-16 (как браузер)"),
      "unit-bytes": qsTr("байтов UTF-8 (как IRC)"),
      "make": qsTr("Есть!"),
      "make-hint": qsTr("Переделать строку в HTML и копировать в буфер"),
      "cut": qsTr("Буфер"),
      "cut-hint": qsTr("Из окна редактирования ВЫРЕЗАТЬ в буфер"),
      "about": qsTr("О.."),
      "about-hint": qsTr("О программе"),
      "loading": qsTr("Загрузка…"),
      "line": qsTr("Строка"),
      "line-hint": qsTr("Окно для посчитанных строк"),
      "preview": qsTr("Предпросмотр"),
      "dark": qsTr("Тёмный фон"),
      "dark-hint": qsTr("Показать строку на тёмном фоне чата вместо светлого"),
      "in-chat": qsTr("Строка в чате"),
      "count-utf16": qsTr("Длина в поле ввода:"),
      "count-utf16-hint": qsTr("Сколько знаков насчитает поле ввода чата (единицы UTF-16)"),
      "count-bytes": qsTr("Размер в UTF-8:"),
      "count-bytes-hint": qsTr("Сколько байт займёт строка в кодировке UTF-8"),
      "count-chars": qsTr("Видно знаков:"),
      "count-chars-hint": qsTr("Сколько знаков увидит читатель: буква с ударением или эмодзи — один знак"),
      "count-elements": qsTr("Цветов:"),
      "count-elements-hint": qsTr("Сколько цветов в строке: при пределе соседние знаки делят цвет"),
      "count-limit": qsTr("Предел чата:"),
      "count-limit-hint": qsTr("Предел длины строки в чате, и влезает ли в него строка"),
      "limit-none": qsTr("нет"),
    };
  }

  // The markups' descriptions, as the window has them (its context Markups), by the names in
  // the composer's table.
  const kMarkupDescriptions = {
    html: QT_TRANSLATE_NOOP("Markups", "HTML <font>"),
    css: QT_TRANSLATE_NOOP("Markups", "HTML <span style>"),
    bbcode: QT_TRANSLATE_NOOP("Markups", "BBCode (форумы)"),
    minimessage: QT_TRANSLATE_NOOP("Markups", "MiniMessage (Minecraft)"),
    ampersand: QT_TRANSLATE_NOOP("Markups", "&#RRGGBB (плагины Minecraft)"),
    spigot: QT_TRANSLATE_NOOP("Markups", "&x&R&R&G&G&B&B (Spigot)"),
    section: QT_TRANSLATE_NOOP("Markups", "§x§R§R§G§G§B§B (файлы, MOTD)"),
    irc: QT_TRANSLATE_NOOP("Markups", "IRC, 16 цветов"),
    irc99: QT_TRANSLATE_NOOP("Markups", "IRC, 99 цветов"),
    ansi: QT_TRANSLATE_NOOP("Markups", "терминал, 24 бита"),
    ansi256: QT_TRANSLATE_NOOP("Markups", "терминал, 256 цветов"),
    json: QT_TRANSLATE_NOOP("Markups", "текст JSON (Minecraft)"),
    template: QT_TRANSLATE_NOOP("Markups", "свой элемент"),
  };

  // What Make turns the line into, for its hint, as the window names it (context Markups).
  const kMarkupNames = {
    html: QT_TRANSLATE_NOOP("Markups", "HTML"),
    css: QT_TRANSLATE_NOOP("Markups", "HTML"),
    bbcode: QT_TRANSLATE_NOOP("Markups", "BBCode"),
    minimessage: QT_TRANSLATE_NOOP("Markups", "MiniMessage"),
    ampersand: QT_TRANSLATE_NOOP("Markups", "коды &#RRGGBB"),
    spigot: QT_TRANSLATE_NOOP("Markups", "коды &x&R&R&G&G&B&B"),
    section: QT_TRANSLATE_NOOP("Markups", "коды §x§R§R§G§G§B§B"),
    irc: QT_TRANSLATE_NOOP("Markups", "коды IRC"),
    irc99: QT_TRANSLATE_NOOP("Markups", "коды IRC"),
    ansi: QT_TRANSLATE_NOOP("Markups", "коды терминала"),
    ansi256: QT_TRANSLATE_NOOP("Markups", "коды терминала"),
    json: QT_TRANSLATE_NOOP("Markups", "текст JSON"),
    template: QT_TRANSLATE_NOOP("Markups", "свой элемент"),
  };

  // The request's fields, by the page's ids, as a refusal names them.
  function fieldName(id) {
    switch (id) {
      case "message": return qsTr("Сообщение");
      case "size": return qsTr("Размер");
      case "open": return qsTr("Открытые тэги");
      case "close": return qsTr("Закрытые тэги");
      case "scheme": return qsTr("Схема");
      case "stops": return qsTr("Свои цвета");
      case "limit": return qsTr("Предел строки");
      case "unit": return qsTr("Как чат считает длину");
      case "markup": return qsTr("Разметка");
      case "element": return qsTr("Шаблон");
      case "escape": return qsTr("Знак {c}");
      default: return qsTr("Поле");
    }
  }

  // A composer's typed fault (binding.cpp) in words: {fault, field, text, number}, its text
  // already printable.
  function faultText(e, limits) {
    const t = e.text ?? "";
    switch (e.fault) {
      case "BackslashAtEnd": return faultWords("в конце одна «\\»: саму косую черту пишут \\\\");
      case "HexDigitMissing": return faultWords("после \\x нужны одна или две шестнадцатеричные цифры");
      case "UnknownEscape":
        return fill(faultWords("неизвестная экранировка \\%1: есть \\\\, \\a, \\b, \\e, \\f, \\n, \\r, \\t, \\v, \\xHH"), t);
      case "NulEndsIrcLine": return faultWords("байт \\x00 (NUL) обрывает строку IRC");
      case "JsonTextAroundTags": return faultWords("для JSON нужны одни тэги, например <b><i>, без текста вокруг");
      case "JsonTagNotClosed": return faultWords("«<» без закрывающей «>»");
      case "JsonTagOnWrongSide":
        return fill(e.field === "open" ? faultWords("закрывающий тэг %1 среди открывающих")
          : faultWords("открывающий тэг %1 среди закрывающих"), t);
      case "JsonUnknownStyle": return fill(faultWords("неизвестный стиль %1: для JSON есть <b>, <i>, <u>, <st>, <obf>"), t);
      case "LoneBrace": return faultWords("одиночная «}»: скобку пишут }}");
      case "BraceNotClosed": return faultWords("«{» не закрыта: скобку пишут {{");
      case "NoCharacter": return faultWords("нет {c}: в элементе должен быть его знак");
      case "CharacterTwice": return faultWords("{c} не один раз: знак в элементе один");
      case "UnknownPlaceholder": return fill(faultWords("неизвестная подстановка {%1}: есть {c}, {hex}, {r}, {g}, {b}"), t);
      case "LineBreak": return faultWords("без переносов строки");
      case "NulEndsRecord": return faultWords("байт \\x00 (NUL) обрывает запись");
      case "UnknownName": return fill(faultWords("нет такого имени: «%1»"), t);
      // The largest as it is typed into the field, with no grouping.
      case "NotANumber":
      case "PastLargest": return fill(faultWords("целое число от 0 до %1"), limits.mostLimit);
      case "BadColour": return fill(faultWords("это не цвет: нужно #RRGGBB или #RGB: %1"), t);
      case "StopCount": return fill(faultWords("своих цветов нужно от %1 до %2"), limits.minStops, limits.maxStops);
      default: return t;
    }
  }

  // The words page.js writes, in the chosen language.
  function texts() {
    return {
      schemeHints: {
        gold: qsTr("Золотой цвет!"), silver: qsTr("Серебрянный цвет!"), pink: qsTr("Розовый  цвет!"),
        green: qsTr("Зеленый цвет!"), random: qsTr("Цвета в СЛУЧАЙНОМ порядке"),
        tags: qsTr("Строка + ваши тэги"), own: qsTr("Свои цвета, плавный переход!"),
      },
      // The schemes' captions that are words (the English ones are names, kept as they are).
      schemeCaption: (row) => ({ tags: qsTr("S+тэги"), own: qsTr("Свои") })[row.name] ?? row.caption,
      markupDescription: (row) => (Object.hasOwn(kMarkupDescriptions, row.name)
        ? qsTranslate("Markups", kMarkupDescriptions[row.name]) : row.description),
      // "Есть!"'s hint: as it is for HTML, with the markup's name in place of "HTML" for another.
      makeHint: (row) => staticTexts()["make-hint"].replace("HTML",
        Object.hasOwn(kMarkupNames, row.name) ? qsTranslate("Markups", kMarkupNames[row.name]) : row.name),
      // The counts under the preview, grouped as the language groups numbers.
      count: (n) => number(n),
      removeStop: qsTr("Убрать"),
      stopPicker: (n) => fill(qsTr("Цвет %1"), number(n)),
      stopPickerHint: qsTr("Выбрать цвет…"),
      stopText: (n) => fill(qsTr("Цвет %1 (#RRGGBB)"), number(n)),
      stopTextHint: qsTr("Цвет (#RRGGBB или #RGB)"),
      removeStopName: (n) => fill(qsTr("Убрать цвет %1"), number(n)),
      escapedTags: fill(qsTr(" (C-экранирование: %1, %2)"), "\\x02", "\\e[1m"),
      openHint: qsTr("Тэги, если нужно!"),
      closeHint: qsTr("Закрыть все, что открывали!"),
      ready: qsTr("Готово: введите сообщение и нажмите «Есть!» (или Enter)."),
      notLoaded: (e) => fill(qsTr("Не загрузился составитель строк: %1"), e),
      lacks: (what) => fill(qsTr("Этот браузер не умеет того, что нужно странице (нет %1). " +
        "Страница работает в Chrome и Edge от версии 97, Firefox от 113, Safari от 16.4."), what),
      limitNone: qsTr("нет"),
      limitNotNumber: qsTr("не число"),
      limitFits: (limit, used) => fill(qsTr("%1: влезает (%2)"), limit, used),
      limitOver: (limit) => fill(qsTr("%1: не влезает"), limit),
      copied: qsTr("Строка готова и скопирована в буфер обмена."),
      noClipboard: qsTr("Браузер не дал доступа к буферу обмена: строка выделена — нажмите Ctrl+C."),
      shared: (characters, elements) => fill(qsTr(" Знаки делят цвета: %1 в %2."),
        qsTr("%n знаков", "", characters), qsTr("%n цветах", "", elements)),
      noMemory: qsTr("Не хватило памяти для строки"),
      notMade: (e) => fill(qsTr("Строка не сделана: %1"), e),
      notRead: qsTr("Запрос страницы не прочитан"),
      tooLong: (needed, bytes, most) => fill(bytes
        ? qsTr("Строка не влезет в чат: ей нужно не меньше %n байтов UTF-8, а предел — %1", "", needed)
        : qsTr("Строка не влезет в чат: ей нужно не меньше %n знаков UTF-16, а предел — %1", "", needed),
        number(most)),
      fault: (e, limits) => `${fieldName(e.field)}: ${faultText(e, limits)}`,
      nothingToRemake: qsTr("Нечего переделывать: сообщение пустое!"),
      longMessage: (n) => qsTr("… — длинное сообщение, %n знаков UTF-16", "", n),
      composedOnMake: qsTr("Длинное сообщение: строка будет сделана по «Есть!»."),
      longLine: (n) => "\n" + qsTr("… — длинная строка, %n знаков UTF-16: в буфер обмена идёт вся", "", n),
      shownPart: (shown, n) => fill(qsTr("Показано начало строки: %1 из %n знаков UTF-16.", "", n), number(shown)),
      cut: qsTr("Строка вырезана в буфер обмена."),
      noClipboardCut: qsTr("Браузер не дал доступа к буферу обмена: строка выделена — нажмите Ctrl+X."),
      // What "О.." writes into the line's box, as the window's does.
      about: [qsTr("Прога написана да C++ и WebAssembly"),
        qsTr(" для Интернет чатов (chat.example.org, www.example.com/chat)"),
        qsTr(" где поддерживаются такие тэги как <font>. !FreeWare!"),
        qsTr("Кому интересно, пишите - pestroslov@example.org")],
    };
  }

  // page.html's texts in the chosen language; the greeting too while it is untouched.
  function apply() {
    const words = staticTexts();
    const message = document.getElementById("message");
    const greeting = message && message.value === message.defaultValue;
    for (const el of document.querySelectorAll("[data-t]")) el.textContent = words[el.dataset.t];
    for (const el of document.querySelectorAll("[data-t-title]")) el.title = words[el.dataset.tTitle];
    for (const el of document.querySelectorAll("[data-t-aria-label]"))
      el.setAttribute("aria-label", words[el.dataset.tAriaLabel]);
    if (greeting) message.value = message.defaultValue;
  }

  use(choose(), false);
  apply();

  return {
    choose, use, apply, languages, staticTexts, texts,
    get language() {
      return language;
    },
  };
})();
