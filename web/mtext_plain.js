// A drawing's text as the reader sees it: MTEXT's formatting codes reduced to plain text with its
// line breaks, TEXT's %% codes and the \U+ escapes of both made into their characters. A plain
// script, of the page's worker.

const PERCENT_CODES = { d: '°', p: '±', c: '⌀', '%': '%' };

// \U+00B0 and the like, in any text of the drawing.
const unicodeEscapes = (text) => text.replace(/\\U\+([0-9A-Fa-f]{4})/g, (all, hex) => String.fromCodePoint(Number.parseInt(hex, 16)));

// TEXT and ATTRIB: %%d, %%p, %%c and %%% become their signs, %%nnn the character of that code,
// the underline and overline toggles (%%u, %%o) are dropped.
function plainText(text) {
  return unicodeEscapes(text).replace(/%%(\d{3}|[dpcuoDPCUO%])/g, (all, code) => {
    if (/^\d{3}$/.test(code)) return String.fromCharCode(Number.parseInt(code, 10));
    return PERCENT_CODES[code.toLowerCase()] ?? '';
  });
}

// Codes that take an argument up to the next semicolon: font, height, width, colour, tracking,
// oblique, alignment, paragraph, and the like.
const ARGUMENT_CODES = new Set(['A', 'C', 'c', 'F', 'f', 'H', 'h', 'Q', 'q', 'T', 't', 'W', 'w', 'p']);
// Codes that stand alone: underline, overline, strike-through on and off.
const TOGGLE_CODES = new Set(['L', 'l', 'O', 'o', 'K', 'k']);

// MTEXT: \P and ^J break the line, \~ is a space, \\ \{ \} stand for themselves, braces group and
// are dropped, a stacked fraction \Sa^b; is written a/b, and every other code is left out.
function plainMtext(raw) {
  const text = unicodeEscapes(raw);
  let out = '';
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (c === '{' || c === '}') continue;
    if (c === '^' && i + 1 < text.length) {
      const next = text[++i];
      out += next === 'J' ? '\n' : next === 'I' ? '\t' : next === ' ' ? '^' : '';
      continue;
    }
    if (c !== '\\' || i + 1 === text.length) { out += c; continue; }
    const code = text[++i];
    if (code === 'P' || code === 'N' || code === 'X') out += '\n';
    else if (code === '~') out += ' ';
    else if (code === '\\' || code === '{' || code === '}') out += code;
    else if (code === 'S') {
      const end = text.indexOf(';', i + 1);
      const stacked = text.slice(i + 1, end < 0 ? text.length : end);
      out += stacked.replace(/[\^#]/, '/').replace(/\\/g, '');
      i = end < 0 ? text.length : end;
    } else if (ARGUMENT_CODES.has(code)) {
      const end = text.indexOf(';', i + 1);
      i = end < 0 ? text.length : end;
    } else if (!TOGGLE_CODES.has(code)) {
      out += code;
    }
  }
  return plainText(out.replace(/%%[uUoO]/g, ''));
}
