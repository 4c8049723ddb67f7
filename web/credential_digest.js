// The credential digest computed in the page with the standard web cryptography interface:
// PBKDF2-HMAC-SHA-256 of the secret's UTF-8 bytes under the salt given in hexadecimal, 32 bytes,
// as 64 lowercase hexadecimal characters — the same digest the desktop host computes.
export async function credentialDigest(secret, saltHex, iterations = 600000) {
  if (!/^(?:[0-9a-fA-F]{2})+$/.test(saltHex)) throw new Error('Sel hexadécimal invalide.');
  const salt = new Uint8Array(saltHex.match(/../g).map((pair) => parseInt(pair, 16)));
  const key = await crypto.subtle.importKey('raw', new TextEncoder().encode(secret), 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations }, key, 256);
  return [...new Uint8Array(bits)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}
