// An ASCII drawing as text, decoded by the encoding the drawing says it has: the code page its
// header's $DWGCODEPAGE names up to R2004, UTF-8 from R2007 (AC1021) on, and the code page
// windows-1252 for a drawing that names none (release 10 and its like). Nothing else changes:
// the \U+XXXX escapes, the %% codes and the line ends stay as the drawing has them.

// A plain script, one of the package's parts (package.js): toAsciiText over the package's
// conversions, a binary drawing converted to ASCII first, an ASCII one as it is.
function dxfDrawingText({ toAscii, detectDirection, shared: { bytesOf } }) {
  // $DWGCODEPAGE's names and the labels TextDecoder knows them by; the double-byte Asian code
  // pages have both their ANSI and their own names.
  const CODE_PAGES = {
    ANSI_874: 'windows-874', ANSI_1250: 'windows-1250', ANSI_1251: 'windows-1251', ANSI_1252: 'windows-1252',
    ANSI_1253: 'windows-1253', ANSI_1254: 'windows-1254', ANSI_1255: 'windows-1255', ANSI_1256: 'windows-1256',
    ANSI_1257: 'windows-1257', ANSI_1258: 'windows-1258',
    ANSI_932: 'shift_jis', DOS932: 'shift_jis', ANSI_936: 'gbk', GB2312: 'gbk', ANSI_949: 'euc-kr', KSC5601: 'euc-kr',
    ANSI_950: 'big5', BIG5: 'big5',
    DOS866: 'ibm866', KOI8_R: 'koi8-r', MACINTOSH: 'macintosh',
    'ISO8859-1': 'windows-1252', 'ISO8859-2': 'iso-8859-2', 'ISO8859-3': 'iso-8859-3', 'ISO8859-4': 'iso-8859-4',
    'ISO8859-5': 'iso-8859-5', 'ISO8859-6': 'iso-8859-6', 'ISO8859-7': 'iso-8859-7', 'ISO8859-8': 'iso-8859-8',
    'ISO8859-9': 'windows-1254', 'ISO8859-10': 'iso-8859-10', 'ISO8859-13': 'iso-8859-13',
    'ISO8859-15': 'iso-8859-15', UTF8: 'utf-8', 'UTF-8': 'utf-8',
  };
  const NO_CODE_PAGE = 'windows-1252';
  const FIRST_UTF8_RELEASE = 1021;  // AC1021, R2007

  // How far into the drawing its header's two variables are looked for: a header holds a few
  // thousand lines, and both come early in every header seen.
  const HEADER_LOOKAHEAD = 1 << 20;

  // The values of $ACADVER and $DWGCODEPAGE in the HEADER of the ASCII drawing `bytes` (each
  // undefined when the header does not have it). Their values are ASCII, so the bytes are read
  // one character each.
  function headerNames(bytes) {
    const head = new TextDecoder('latin1').decode(bytes.subarray(0, HEADER_LOOKAHEAD));
    const lines = head.split('\n');
    const found = {};
    for (let i = 0; i + 2 < lines.length; ++i) {
      const line = lines[i].trim();
      if (line === 'ENDSEC') break;
      if (line === '$ACADVER' || line === '$DWGCODEPAGE') {
        found[line] = lines[i + 2].trim();
        if (found.$ACADVER !== undefined && found.$DWGCODEPAGE !== undefined) break;
      }
    }
    return found;
  }

  /**
   * The TextDecoder label of the ASCII drawing `bytes`: "utf-8" from R2007 on, else its code
   * page's, or null when the code page is one TextDecoder does not know.
   */
  function drawingTextLabel(bytes) {
    const { $ACADVER: release, $DWGCODEPAGE: codePage } = headerNames(bytes);
    const number = /^AC([0-9]{4})$/.exec(release ?? '');
    if (number !== null && Number(number[1]) >= FIRST_UTF8_RELEASE) return 'utf-8';
    if (codePage === undefined) return NO_CODE_PAGE;
    const label = CODE_PAGES[codePage.toUpperCase()];
    if (label === undefined) return null;
    try {
      new TextDecoder(label);
    } catch {
      return null;  // a runtime without that code page (Node built with small ICU)
    }
    return label;
  }

  // windows-1252's characters at 0x80 to 0x9F, where Latin-1 has control characters: some
  // runtimes (Node among them) decode the label windows-1252 as Latin-1. The five bytes the code
  // page leaves out stay the control characters, as TextDecoder has them.
  const WINDOWS_1252_HIGH = '\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F' +
    '\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178';

  function decode(label, bytes) {
    const text = new TextDecoder(label).decode(bytes);
    if (label !== 'windows-1252') return text;
    return text.replace(/[\u0080-\u009F]/g, (c) => WINDOWS_1252_HIGH[c.charCodeAt(0) - 0x80]);
  }

  function toAsciiText(drawing, options) {
    const view = bytesOf(drawing);
    const ascii = detectDirection(view) === 'toAscii' ? toAscii(view, options) : view;
    const label = drawingTextLabel(ascii);
    if (label === null) {
      throw new RangeError(`dxfconvert: the drawing's code page ${JSON.stringify(headerNames(ascii).$DWGCODEPAGE)} ` +
                           'is not one TextDecoder knows: decode toAscii()\'s bytes yourself');
    }
    return decode(label, ascii);
  }

  return { toAsciiText };
}
