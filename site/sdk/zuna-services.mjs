// The online services extension as an ES module: `import 'zuna-sdk/services'`
// adds its calls to the SDK, which it loads first, and exports the SDK.
import ZunaSDK from './zuna-sdk.mjs';
import './zuna-services.js';

export { ZunaSDK };
export default ZunaSDK;
