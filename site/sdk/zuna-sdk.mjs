// The page SDK as an ES module: `import ZunaSDK from 'zuna-sdk'`. It runs the
// classic script itself, which keeps the first instance when a page has also
// included it with a <script> tag, and exports that one instance.
import './zuna-sdk.js';

const ZunaSDK = (typeof window !== 'undefined' ? window : globalThis).ZunaSDK;
export { ZunaSDK };
export default ZunaSDK;
