// Sales records as the store keeps them, varied like a shop's: customers, payments, quantities,
// versions and notes in turn. The benchmarks fill the store with them in one restore-shaped write.
const customers = ['Famille Mbemba — Liste CM2', 'Cabinet Comptable Ngoma', 'Lycée Massamba', 'Grâce Loubaki', 'Mairie de Okemba'];
const payments = ['Espèces', 'MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave'];

export function shopSales(count) {
  const sales = [];
  for (let i = 0; i < count; i++) {
    const quantity = 1 + (i % 7);
    const stamp = new Date(Date.UTC(2026, 0, 1) + i * 600000).toISOString();
    sales.push({
      id: `vente-${String(i).padStart(6, '0')}-${(i * 2654435761 >>> 0).toString(16)}`, op_uuid: `op-${i}`, version_enregistrement: 1 + (i % 3),
      cree_le: stamp, modifie_le: stamp, est_exemple: false, est_formation: false,
      numero_facture: `VEN-2026-${String(i).padStart(5, '0')}`, date_vente: '01/12/2026',
      profil_client: 'Parent d\'élève / Rentrée scolaire', nom_client: customers[i % customers.length], code_article: `LIV-LBR-${String(i % 60).padStart(3, '0')}`,
      quantite: quantity, prix_unitaire: 3500, montant_total: 3500 * quantity, montant_verse: 3500 * quantity, reste_a_payer: 0,
      mode_paiement: payments[i % payments.length], statut: 'Payée & Retirée',
      observations: i % 3 ? '' : 'Manuels plastifiés au comptoir avant remise aux parents.',
    });
  }
  return sales;
}
