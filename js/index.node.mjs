// Node's import of dxfconvert: index.cjs's exports, so that a program (or its dependencies) that
// both requires and imports the package has one of everything (ConversionError included).

import dxfconvert from './index.cjs';

/* named exports */
