// Builds tools/places/places.csv, the real place names and coordinates behind the sample data.
//
// Developer-only step; its output is committed, so nobody needs to run it for a build.
//   mkdir -p /tmp/places && cd /tmp/places && npm install zipcodes@8.0.0
//   NODE_PATH=/tmp/places/node_modules node tools/places/extract_places.js > tools/places/places.csv
//
// US ZIP codes and Canadian postal areas come from the npm package "zipcodes" (BSD licence, see
// LICENSE-zipcodes). The package's Canadian area names are region descriptions, so Canadian cities
// come from the table below and take the package's postal areas (FSAs) that lie around them.
// The other countries are small hand-written tables of real cities, central postal codes and
// coordinates.
//
// Output lines (Latin-1, LF):
//   C,country code,display name,weight      weight: share of the sample locations
//   S,country code,state code,state name
//   P,country code,state code,city,postal code,latitude,longitude
// A country without S lines has no states; its P lines leave the state code empty.
'use strict';

const us = require('zipcodes/lib/codes.js').codes;
const caAreas = require('zipcodes/lib/codesCanada.js').codes;

const countries = [
    ['US', 'United States (US)', 78],
    ['CA', 'Canada (CA)', 8],
    ['GB', 'United Kingdom (GB)', 5],
    ['DE', 'Germany (DE)', 4],
    ['MX', 'Mexico (MX)', 3],
    ['IE', 'Ireland (IE)', 2],
];

const usStates = {
    AL: 'Alabama', AK: 'Alaska', AZ: 'Arizona', AR: 'Arkansas', CA: 'California', CO: 'Colorado',
    CT: 'Connecticut', DE: 'Delaware', DC: 'District of Columbia', FL: 'Florida', GA: 'Georgia',
    HI: 'Hawaii', ID: 'Idaho', IL: 'Illinois', IN: 'Indiana', IA: 'Iowa', KS: 'Kansas', KY: 'Kentucky',
    LA: 'Louisiana', ME: 'Maine', MD: 'Maryland', MA: 'Massachusetts', MI: 'Michigan', MN: 'Minnesota',
    MS: 'Mississippi', MO: 'Missouri', MT: 'Montana', NE: 'Nebraska', NV: 'Nevada', NH: 'New Hampshire',
    NJ: 'New Jersey', NM: 'New Mexico', NY: 'New York', NC: 'North Carolina', ND: 'North Dakota',
    OH: 'Ohio', OK: 'Oklahoma', OR: 'Oregon', PA: 'Pennsylvania', RI: 'Rhode Island',
    SC: 'South Carolina', SD: 'South Dakota', TN: 'Tennessee', TX: 'Texas', UT: 'Utah', VT: 'Vermont',
    VA: 'Virginia', WA: 'Washington', WV: 'West Virginia', WI: 'Wisconsin', WY: 'Wyoming',
    PR: 'Puerto Rico',
};

const caProvinces = {
    AB: 'Alberta', BC: 'British Columbia', MB: 'Manitoba', NB: 'New Brunswick',
    NL: 'Newfoundland and Labrador', NS: 'Nova Scotia', NT: 'Northwest Territories', NU: 'Nunavut',
    ON: 'Ontario', PE: 'Prince Edward Island', QC: 'Québec', SK: 'Saskatchewan', YT: 'Yukon',
};
// The first letter of a Canadian postal code names its province (X covers two territories).
const fsaProvinces = {
    A: ['NL'], B: ['NS'], C: ['PE'], E: ['NB'], G: ['QC'], H: ['QC'], J: ['QC'], K: ['ON'], L: ['ON'],
    M: ['ON'], N: ['ON'], P: ['ON'], R: ['MB'], S: ['SK'], T: ['AB'], V: ['BC'], X: ['NT', 'NU'], Y: ['YT'],
};
const caCities = [
    ['ON', 'Toronto', 43.6532, -79.3832], ['QC', 'Montréal', 45.5019, -73.5674],
    ['BC', 'Vancouver', 49.2827, -123.1207], ['AB', 'Calgary', 51.0447, -114.0719],
    ['AB', 'Edmonton', 53.5461, -113.4938], ['ON', 'Ottawa', 45.4215, -75.6972],
    ['MB', 'Winnipeg', 49.8951, -97.1384], ['QC', 'Québec', 46.8139, -71.2080],
    ['ON', 'Hamilton', 43.2557, -79.8711], ['ON', 'Kitchener', 43.4516, -80.4925],
    ['ON', 'London', 42.9849, -81.2453], ['BC', 'Victoria', 48.4284, -123.3656],
    ['NS', 'Halifax', 44.6488, -63.5752], ['ON', 'Oshawa', 43.8971, -78.8658],
    ['ON', 'Windsor', 42.3149, -83.0364], ['SK', 'Saskatoon', 52.1332, -106.6700],
    ['SK', 'Regina', 50.4452, -104.6189], ['NL', "St. John's", 47.5615, -52.7126],
    ['BC', 'Kelowna', 49.8880, -119.4960], ['ON', 'Barrie', 44.3894, -79.6903],
    ['QC', 'Sherbrooke', 45.4042, -71.8929], ['ON', 'Guelph', 43.5448, -80.2482],
    ['ON', 'Kingston', 44.2312, -76.4860], ['NB', 'Moncton', 46.0878, -64.7782],
    ['NB', 'Saint John', 45.2733, -66.0633], ['QC', 'Trois-Rivières', 46.3432, -72.5477],
    ['ON', 'Thunder Bay', 48.3809, -89.2477], ['ON', 'Sudbury', 46.4917, -80.9930],
    ['PE', 'Charlottetown', 46.2382, -63.1311], ['NB', 'Fredericton', 45.9636, -66.6431],
    ['YT', 'Whitehorse', 60.7212, -135.0568], ['NT', 'Yellowknife', 62.4540, -114.3718],
    ['NU', 'Iqaluit', 63.7467, -68.5170], ['QC', 'Gatineau', 45.4765, -75.7013],
    ['QC', 'Laval', 45.5758, -73.7531], ['ON', 'Mississauga', 43.5890, -79.6441],
    ['ON', 'Brampton', 43.7315, -79.7624], ['BC', 'Surrey', 49.1913, -122.8490],
    ['BC', 'Burnaby', 49.2488, -122.9805], ['BC', 'Nanaimo', 49.1659, -123.9401],
    ['AB', 'Lethbridge', 49.6956, -112.8451], ['AB', 'Red Deer', 52.2690, -113.8116],
    ['BC', 'Kamloops', 50.6745, -120.3273], ['QC', 'Lévis', 46.8033, -71.1779],
    ['QC', 'Saguenay', 48.4280, -71.0686], ['ON', 'Markham', 43.8561, -79.3370],
    ['ON', 'Vaughan', 43.8361, -79.4983], ['QC', 'Longueuil', 45.5312, -73.5181],
];

const gbStates = {ENG: 'England', SCT: 'Scotland', WLS: 'Wales', NIR: 'Northern Ireland'};
// city, postal district, latitude, longitude
const gbPlaces = [
    ['ENG', 'London', 'WC2N', 51.5080, -0.1281], ['ENG', 'London', 'EC2V', 51.5155, -0.0922],
    ['ENG', 'London', 'SW1A', 51.5014, -0.1419], ['ENG', 'London', 'W1D', 51.5136, -0.1313],
    ['ENG', 'London', 'E14', 51.5054, -0.0235], ['ENG', 'London', 'SE1', 51.5010, -0.0940],
    ['ENG', 'London', 'NW1', 51.5320, -0.1440], ['ENG', 'London', 'N1', 51.5380, -0.0990],
    ['ENG', 'London', 'W2', 51.5152, -0.1800], ['ENG', 'London', 'SW7', 51.4960, -0.1760],
    ['ENG', 'Manchester', 'M1', 53.4794, -2.2453], ['ENG', 'Manchester', 'M2', 53.4808, -2.2426],
    ['ENG', 'Birmingham', 'B1', 52.4786, -1.9089], ['ENG', 'Birmingham', 'B2', 52.4796, -1.8980],
    ['ENG', 'Leeds', 'LS1', 53.7965, -1.5478], ['ENG', 'Liverpool', 'L1', 53.4030, -2.9800],
    ['ENG', 'Bristol', 'BS1', 51.4545, -2.5879], ['ENG', 'Sheffield', 'S1', 53.3811, -1.4701],
    ['ENG', 'Newcastle upon Tyne', 'NE1', 54.9738, -1.6132], ['ENG', 'Nottingham', 'NG1', 52.9540, -1.1550],
    ['ENG', 'Leicester', 'LE1', 52.6369, -1.1398], ['ENG', 'Oxford', 'OX1', 51.7520, -1.2577],
    ['ENG', 'Cambridge', 'CB2', 52.2053, 0.1218], ['ENG', 'Brighton', 'BN1', 50.8225, -0.1372],
    ['ENG', 'York', 'YO1', 53.9600, -1.0873], ['ENG', 'Bath', 'BA1', 51.3811, -2.3590],
    ['ENG', 'Southampton', 'SO14', 50.9030, -1.4040], ['ENG', 'Norwich', 'NR1', 52.6309, 1.2974],
    ['ENG', 'Plymouth', 'PL1', 50.3714, -4.1422], ['ENG', 'Reading', 'RG1', 51.4543, -0.9781],
    ['SCT', 'Edinburgh', 'EH1', 55.9533, -3.1883], ['SCT', 'Edinburgh', 'EH2', 55.9539, -3.1966],
    ['SCT', 'Glasgow', 'G1', 55.8609, -4.2514], ['SCT', 'Glasgow', 'G2', 55.8625, -4.2600],
    ['SCT', 'Aberdeen', 'AB10', 57.1437, -2.0981], ['SCT', 'Dundee', 'DD1', 56.4620, -2.9707],
    ['SCT', 'Inverness', 'IV1', 57.4778, -4.2247], ['WLS', 'Cardiff', 'CF10', 51.4816, -3.1791],
    ['WLS', 'Swansea', 'SA1', 51.6214, -3.9436], ['WLS', 'Newport', 'NP20', 51.5842, -2.9977],
    ['NIR', 'Belfast', 'BT1', 54.5973, -5.9301], ['NIR', 'Derry', 'BT48', 54.9966, -7.3086],
];

const deStates = {
    BW: 'Baden-Württemberg', BY: 'Bayern', BE: 'Berlin', BB: 'Brandenburg', HB: 'Bremen', HH: 'Hamburg',
    HE: 'Hessen', MV: 'Mecklenburg-Vorpommern', NI: 'Niedersachsen', NW: 'Nordrhein-Westfalen',
    RP: 'Rheinland-Pfalz', SL: 'Saarland', SN: 'Sachsen', ST: 'Sachsen-Anhalt', SH: 'Schleswig-Holstein',
    TH: 'Thüringen',
};
const dePlaces = [
    ['BE', 'Berlin', '10115', 52.5323, 13.3846], ['BE', 'Berlin', '10117', 52.5170, 13.3889],
    ['BE', 'Berlin', '10178', 52.5219, 13.4132], ['BE', 'Berlin', '10719', 52.4996, 13.3270],
    ['HH', 'Hamburg', '20095', 53.5511, 9.9937], ['HH', 'Hamburg', '20457', 53.5413, 9.9849],
    ['BY', 'München', '80331', 48.1351, 11.5820], ['BY', 'München', '80333', 48.1456, 11.5683],
    ['NW', 'Köln', '50667', 50.9375, 6.9603], ['HE', 'Frankfurt am Main', '60311', 50.1109, 8.6821],
    ['HE', 'Frankfurt am Main', '60313', 50.1155, 8.6842], ['BW', 'Stuttgart', '70173', 48.7758, 9.1829],
    ['NW', 'Düsseldorf', '40213', 51.2277, 6.7735], ['SN', 'Leipzig', '04109', 51.3397, 12.3731],
    ['NW', 'Dortmund', '44135', 51.5136, 7.4653], ['NW', 'Essen', '45127', 51.4556, 7.0116],
    ['HB', 'Bremen', '28195', 53.0793, 8.8017], ['SN', 'Dresden', '01067', 51.0504, 13.7373],
    ['NI', 'Hannover', '30159', 52.3759, 9.7320], ['BY', 'Nürnberg', '90402', 49.4521, 11.0767],
    ['BW', 'Heidelberg', '69117', 49.3988, 8.6724], ['BW', 'Freiburg im Breisgau', '79098', 47.9990, 7.8421],
    ['NW', 'Münster', '48143', 51.9607, 7.6261], ['NW', 'Bonn', '53111', 50.7374, 7.0982],
    ['RP', 'Mainz', '55116', 49.9929, 8.2473], ['BY', 'Augsburg', '86150', 48.3705, 10.8978],
    ['SH', 'Kiel', '24103', 54.3233, 10.1228], ['MV', 'Rostock', '18055', 54.0924, 12.0991],
    ['BB', 'Potsdam', '14467', 52.3906, 13.0645], ['TH', 'Erfurt', '99084', 50.9848, 11.0299],
    ['ST', 'Magdeburg', '39104', 52.1205, 11.6276], ['SL', 'Saarbrücken', '66111', 49.2402, 6.9969],
    ['HE', 'Wiesbaden', '65183', 50.0782, 8.2398],
];

const mxStates = {
    CMX: 'Ciudad de México', JAL: 'Jalisco', NLE: 'Nuevo León', PUE: 'Puebla', ROO: 'Quintana Roo',
    YUC: 'Yucatán', QUE: 'Querétaro', BCN: 'Baja California', GUA: 'Guanajuato', OAX: 'Oaxaca',
    VER: 'Veracruz', CHH: 'Chihuahua', SIN: 'Sinaloa', BCS: 'Baja California Sur',
};
const mxPlaces = [
    ['CMX', 'Ciudad de México', '06000', 19.4326, -99.1332], ['CMX', 'Ciudad de México', '06700', 19.4194, -99.1617],
    ['CMX', 'Ciudad de México', '11560', 19.4330, -99.1950], ['CMX', 'Ciudad de México', '03100', 19.3850, -99.1660],
    ['JAL', 'Guadalajara', '44100', 20.6597, -103.3496], ['JAL', 'Zapopan', '45100', 20.7214, -103.3918],
    ['JAL', 'Puerto Vallarta', '48300', 20.6534, -105.2253], ['NLE', 'Monterrey', '64000', 25.6866, -100.3161],
    ['NLE', 'San Pedro Garza García', '66220', 25.6573, -100.4029], ['PUE', 'Puebla', '72000', 19.0414, -98.2063],
    ['ROO', 'Cancún', '77500', 21.1619, -86.8515], ['ROO', 'Playa del Carmen', '77710', 20.6296, -87.0739],
    ['YUC', 'Mérida', '97000', 20.9674, -89.5926], ['QUE', 'Querétaro', '76000', 20.5888, -100.3899],
    ['BCN', 'Tijuana', '22000', 32.5149, -117.0382], ['GUA', 'León', '37000', 21.1250, -101.6860],
    ['GUA', 'Guanajuato', '36000', 21.0190, -101.2574], ['OAX', 'Oaxaca de Juárez', '68000', 17.0732, -96.7266],
    ['VER', 'Veracruz', '91700', 19.1738, -96.1342], ['CHH', 'Chihuahua', '31000', 28.6330, -106.0691],
    ['CHH', 'Ciudad Juárez', '32000', 31.6904, -106.4245], ['SIN', 'Mazatlán', '82000', 23.2494, -106.4111],
    ['BCS', 'La Paz', '23000', 24.1426, -110.3128], ['BCS', 'Cabo San Lucas', '23450', 22.8905, -109.9167],
];

// Ireland is listed without states: its cities stand directly under the country.
const iePlaces = [
    ['', 'Dublin', 'D01', 53.3526, -6.2603], ['', 'Dublin', 'D02', 53.3386, -6.2533],
    ['', 'Dublin', 'D04', 53.3270, -6.2290], ['', 'Dublin', 'D08', 53.3405, -6.2870],
    ['', 'Cork', 'T12', 51.8985, -8.4756], ['', 'Galway', 'H91', 53.2707, -9.0568],
    ['', 'Limerick', 'V94', 52.6638, -8.6267], ['', 'Waterford', 'X91', 52.2593, -7.1101],
    ['', 'Kilkenny', 'R95', 52.6541, -7.2448], ['', 'Sligo', 'F91', 54.2766, -8.4761],
    ['', 'Athlone', 'N37', 53.4239, -7.9407], ['', 'Drogheda', 'A92', 53.7179, -6.3561],
    ['', 'Killarney', 'V93', 52.0599, -9.5044],
];

const lines = [];
const clean = (s) => {
    if (/[,|\r\n]/.test(s)) throw new Error('unusable character in ' + s);
    return s;
};
const coord = (x) => Number(x).toFixed(4);
const place = (country, state, city, postal, lat, lon) =>
    lines.push(['P', country, state, clean(city), clean(postal), coord(lat), coord(lon)].join(','));
const states = (country, table) => {
    for (const [code, name] of Object.entries(table)) lines.push(['S', country, code, clean(name)].join(','));
};

for (const [code, name, weight] of countries) lines.push(['C', code, name, weight].join(','));

// United States: every city, but of the ZIP codes of one city that share their coordinates
// (post-office-box ZIPs) only the first.
states('US', usStates);
const seen = new Set();
for (const zip of Object.keys(us).sort()) {
    const z = us[zip];
    if (!(z.state in usStates) || typeof z.latitude !== 'number' || typeof z.longitude !== 'number') continue;
    if (/[^\x20-\x7e]/.test(z.city)) continue;
    const key = [z.state, z.city, z.latitude.toFixed(3), z.longitude.toFixed(3)].join('/');
    if (seen.has(key)) continue;
    seen.add(key);
    place('US', z.state, z.city, z.zip, z.latitude, z.longitude);
}

// Canada: each urban postal area (second character not 0) goes to the listed city whose postal
// prefix it bears (the longest such prefix, within 40 km), else to the nearest listed city of its province
// without prefixes within 25 km.
const caPrefixes = {
    'Montréal': ['H'], 'Laval': ['H7'], 'Longueuil': ['J4'], 'Gatineau': ['J8', 'J9'],
    'Québec': ['G1', 'G2'], 'Lévis': ['G6V', 'G6W', 'G6X', 'G6Y', 'G6Z', 'G7A'],
    'Toronto': ['M'], 'Ottawa': ['K1', 'K2'], 'Calgary': ['T2', 'T3'], 'Edmonton': ['T5', 'T6'],
    'Winnipeg': ['R2', 'R3'], 'Vancouver': ['V5', 'V6'],
    'Burnaby': ['V5A', 'V5B', 'V5C', 'V5E', 'V5G', 'V5H', 'V5J'],
    'Surrey': ['V3R', 'V3S', 'V3T', 'V3V', 'V3W', 'V3X', 'V4A', 'V4N', 'V4P'],
    'Mississauga': ['L4T', 'L4V', 'L4W', 'L4X', 'L4Y', 'L4Z', 'L5'],
    'Brampton': ['L6P', 'L6R', 'L6S', 'L6T', 'L6V', 'L6W', 'L6X', 'L6Y', 'L6Z', 'L7A'],
    'Vaughan': ['L4H', 'L4J', 'L4K', 'L4L', 'L6A'],
    'Markham': ['L3P', 'L3R', 'L3S', 'L6B', 'L6C', 'L6E', 'L6G'],
};
const km = (lat1, lon1, lat2, lon2) => {
    const r = Math.PI / 180;
    const a = Math.sin((lat2 - lat1) * r / 2) ** 2 +
              Math.cos(lat1 * r) * Math.cos(lat2 * r) * Math.sin((lon2 - lon1) * r / 2) ** 2;
    return 2 * 6371 * Math.asin(Math.sqrt(a));
};
states('CA', caProvinces);
for (const fsa of Object.keys(caAreas).sort()) {
    const a = caAreas[fsa];
    if (!/^[A-Z][1-9][A-Z]$/.test(fsa) || typeof a.latitude !== 'number') continue;
    const provinces = fsaProvinces[fsa[0]] || [];
    let best = null;
    let bestPrefix = 0;
    for (const c of caCities) {
        for (const prefix of caPrefixes[c[1]] || []) {
            if (fsa.startsWith(prefix) && prefix.length > bestPrefix && km(a.latitude, a.longitude, c[2], c[3]) < 40) {
                best = c;
                bestPrefix = prefix.length;
            }
        }
    }
    let bestKm = 25;
    for (const c of best ? [] : caCities) {
        if (!provinces.includes(c[0]) || c[1] in caPrefixes) continue;
        const d = km(a.latitude, a.longitude, c[2], c[3]);
        if (d < bestKm) {
            best = c;
            bestKm = d;
        }
    }
    if (best) place('CA', best[0], best[1], fsa, a.latitude, a.longitude);
}

states('GB', gbStates);
for (const p of gbPlaces) place('GB', ...p);
states('DE', deStates);
for (const p of dePlaces) place('DE', ...p);
states('MX', mxStates);
for (const p of mxPlaces) place('MX', ...p);
for (const p of iePlaces) place('IE', ...p);

process.stdout.write(Buffer.from(lines.join('\n') + '\n', 'latin1'));
