/*
 * Holds the departments of Colombia with their municipalities as compact text and serves them as
 * Qt containers. The text table is parsed once, on the first call to municipiosPorDepartamento,
 * into a map from department to list of municipalities; nombresDepartamentos takes its list from
 * the keys of that map, so the two agree on every spelling. Both functions hand out constant
 * references to data that lives until the program ends, and callers share it without being able to
 * change it.
 */
#include "kit/colombia_geo.h"

#include <algorithm>

namespace {

// One row per department; its municipalities joined by commas (no name holds one).
struct FilaDepartamento {
    // Becomes the map's key exactly as written, accents, case and punctuation included. It has to
    // be unique in the table: inserting a key that is already in a QMap replaces its value, so a
    // second row for the same department would silently drop the municipalities of the first.
    const char *departamento;
    // The order written here is the order callers get, as nothing sorts the municipalities later.
    // Pieces are not trimmed either, so a blank after a comma would become part of the next name.
    const char *municipios;
};

// Adjacent literals are joined by the compiler into one string, so the comma that ends a source
// line is the only separator between its last name and the first of the next line. Without the one
// after "Puerto Alegría" the Amazonas row would yield a single "Puerto AlegríaPuerto Arica". The
// last name of a row takes no comma, because a trailing one would add an empty municipality. Being
// constexpr, the array holds only pointers to literals and needs no work at program start; the Qt
// strings are made when first asked for.
constexpr FilaDepartamento kTabla[] = {
    {"Amazonas",
         "El Encanto,La Chorrera,La Pedrera,La Victoria,Leticia,Miriti Paraná,Puerto Alegría,"
         "Puerto Arica,Puerto Nariño,Puerto Santander,Tarapacá"},
    {"Antioquia",
         "Abejorral,Abriaquí,Alejandría,Amagá,Amalfi,Andes,Angelópolis,Angostura,Anorí,Anza,"
         "Apartadó,Arboletes,Argelia,Armenia,Barbosa,Bello,Belmira,Betania,Betulia,Briceño,"
         "Buriticá,Caicedo,Caldas,Campamento,Caracolí,Caramanta,Carepa,Carolina,Caucasia,"
         "Cañasgordas,Chigorodó,Cisneros,Ciudad Bolívar,Cocorná,Concepción,Concordia,Copacabana,"
         "Cáceres,Dabeiba,Don Matías,Ebéjico,El Bagre,El Carmen de Viboral,El Santuario,"
         "Entrerrios,Envigado,Fredonia,Frontino,Giraldo,Girardota,Granada,Guadalupe,Guarne,"
         "Guatapé,Gómez Plata,Heliconia,Hispania,Itagui,Ituango,Jardín,Jericó,La Ceja,La Estrella,"
         "La Pintada,La Unión,Liborina,Maceo,Marinilla,Medellín,Montebello,Murindó,Mutatá,Nariño,"
         "Nechí,Necoclí,Olaya,Peque,Peñol,Pueblorrico,Puerto Berrío,Puerto Nare,Puerto Triunfo,"
         "Remedios,Retiro,Rionegro,Sabanalarga,Sabaneta,Salgar,San Andrés de Cuerquía,San Carlos,"
         "San Francisco,San Jerónimo,San José de La Montaña,San Juan de Urabá,San Luis,San Pedro,"
         "San Pedro de Uraba,San Rafael,San Roque,San Vicente,Santa Bárbara,Santa Rosa de Osos,"
         "Santafé de Antioquia,Santo Domingo,Segovia,Sonsón,Sopetrán,Tarazá,Tarso,Titiribí,Toledo,"
         "Turbo,Támesis,Uramita,Urrao,Valdivia,Valparaíso,Vegachí,Venecia,Vigía del Fuerte,Yalí,"
         "Yarumal,Yolombó,Yondó,Zaragoza"},
    {"Arauca",
         "Arauca,Arauquita,Cravo Norte,Fortul,Puerto Rondón,Saravena,Tame"},
    {"Atlántico",
         "Baranoa,Barranquilla,Campo de La Cruz,Candelaria,Galapa,Juan de Acosta,Luruaco,Malambo,"
         "Manatí,Palmar de Varela,Piojó,Polonuevo,Ponedera,Puerto Colombia,Repelón,Sabanagrande,"
         "Sabanalarga,Santa Lucía,Santo Tomás,Soledad,Suan,Tubará,Usiacurí"},
    {"Bogotá D.C.",
         "Bogotá D.C."},
    {"Bolívar",
         "Achí,Altos del Rosario,Arenal,Arjona,Arroyohondo,Barranco de Loba,Calamar,Cantagallo,"
         "Cartagena,Cicuco,Clemencia,Córdoba,El Carmen de Bolívar,El Guamo,El Peñón,"
         "Hatillo de Loba,Magangué,Mahates,Margarita,María la Baja,Mompós,Montecristo,Morales,"
         "Norosí,Pinillos,Regidor,Río Viejo,San Cristóbal,San Estanislao,San Fernando,San Jacinto,"
         "San Jacinto del Cauca,San Juan Nepomuceno,San Martín de Loba,San Pablo de Borbur,"
         "Santa Catalina,Santa Rosa,Santa Rosa del Sur,Simití,Soplaviento,Talaigua Nuevo,Tiquisio,"
         "Turbaco,Turbaná,Villanueva,Zambrano"},
    {"Boyacá",
         "Almeida,Aquitania,Arcabuco,Belén,Berbeo,Betéitiva,Boavita,Boyacá,Briceño,Buena Vista,"
         "Busbanzá,Caldas,Campohermoso,Cerinza,Chinavita,Chiquinquirá,Chiscas,Chita,Chitaraque,"
         "Chivatá,Chivor,Chíquiza,Ciénega,Coper,Corrales,Covarachía,Cubará,Cucaita,Cuítiva,"
         "Cómbita,Duitama,El Cocuy,El Espino,Firavitoba,Floresta,Gachantivá,Gameza,Garagoa,"
         "Guacamayas,Guateque,Guayatá,Güicán,Iza,Jenesano,Jericó,La Capilla,La Uvita,La Victoria,"
         "Labranzagrande,Macanal,Maripí,Miraflores,Mongua,Monguí,Moniquirá,Motavita,Muzo,Nobsa,"
         "Nuevo Colón,Oicatá,Otanche,Pachavita,Paipa,Pajarito,Panqueba,Pauna,Paya,Paz de Río,"
         "Pesca,Pisba,Puerto Boyacá,Páez,Quípama,Ramiriquí,Rondón,Ráquira,Saboyá,Samacá,"
         "San Eduardo,San José de Pare,San Luis de Gaceno,San Mateo,San Miguel de Sema,"
         "San Pablo de Borbur,Santa María,Santa Rosa de Viterbo,Santa Sofía,Santana,Sativanorte,"
         "Sativasur,Siachoque,Soatá,Socha,Socotá,Sogamoso,Somondoco,Sora,Soracá,Sotaquirá,Susacón,"
         "Sutamarchán,Sutatenza,Sáchica,Tasco,Tenza,Tibaná,Tibasosa,Tinjacá,Tipacoque,Toca,Togüí,"
         "Tota,Tunja,Tununguá,Turmequé,Tuta,Tutazá,Tópaga,Umbita,Ventaquemada,Villa de Leyva,"
         "Viracachá,Zetaquira"},
    {"Caldas",
         "Aguadas,Anserma,Aranzazu,Belalcázar,Chinchiná,Filadelfia,La Dorada,La Merced,Manizales,"
         "Manzanares,Marmato,Marquetalia,Marulanda,Neira,Norcasia,Palestina,Pensilvania,Pácora,"
         "Riosucio,Risaralda,Salamina,Samaná,San José,Supía,Victoria,Villamaría,Viterbo"},
    {"Caquetá",
         "Albania,Belén de Los Andaquies,Cartagena del Chairá,Curillo,El Doncello,El Paujil,"
         "Florencia,La Montañita,Milán,Morelia,Puerto Rico,San José del Fragua,"
         "San Vicente del Caguán,Solano,Solita,Valparaíso"},
    {"Casanare",
         "Aguazul,Chámeza,Hato Corozal,La Salina,Maní,Monterrey,Nunchía,Orocué,Paz de Ariporo,"
         "Pore,Recetor,Sabanalarga,San Luis de Palenque,Sácama,Tauramena,Trinidad,Támara,"
         "Villanueva,Yopal"},
    {"Cauca",
         "Almaguer,Argelia,Balboa,Bolívar,Buenos Aires,Cajibío,Caldono,Caloto,Corinto,El Tambo,"
         "Florencia,Guachené,Guapi,Inzá,Jambaló,La Sierra,La Vega,López,Mercaderes,Miranda,"
         "Morales,Padilla,Patía,Piamonte,Piendamó,Popayán,Puerto Tejada,Puracé,Páez,Rosas,"
         "San Sebastián,Santa Rosa,Santander de Quilichao,Silvia,Sotara,Sucre,Suárez,Timbiquí,"
         "Timbío,Toribio,Totoró,Villa Rica"},
    {"Cesar",
         "Aguachica,Agustín Codazzi,Astrea,Becerril,Bosconia,Chimichagua,Chiriguaná,Curumaní,"
         "El Copey,El Paso,Gamarra,González,La Gloria,La Jagua de Ibirico,La Paz,Manaure,Pailitas,"
         "Pelaya,Pueblo Bello,Río de Oro,San Alberto,San Diego,San Martín,Tamalameque,Valledupar"},
    {"Chocó",
         "Acandí,Alto Baudo,Atrato,Bagadó,Bahía Solano,Bajo Baudó,Belén de Bajira,Bojaya,"
         "Carmen del Darien,Condoto,Cértegui,El Cantón del San Pablo,El Carmen de Atrato,"
         "El Litoral del San Juan,Istmina,Juradó,Lloró,Medio Atrato,Medio Baudó,Medio San Juan,"
         "Nuquí,Nóvita,Quibdó,Riosucio,Río Iro,Río Quito,San José del Palmar,Sipí,Tadó,Unguía,"
         "Unión Panamericana"},
    {"Cundinamarca",
         "Agua de Dios,Albán,Anapoima,Anolaima,Apulo,Arbeláez,Beltrán,Bituima,Bojacá,Cabrera,"
         "Cachipay,Cajicá,Caparrapí,Caqueza,Carmen de Carupa,Chaguaní,Chipaque,Choachí,Chocontá,"
         "Chía,Cogua,Cota,Cucunubá,El Colegio,El Peñón,El Rosal,Facatativá,Fomeque,Fosca,Funza,"
         "Fusagasugá,Fúquene,Gachala,Gachancipá,Gachetá,Gama,Girardot,Granada,Guachetá,Guaduas,"
         "Guasca,Guataquí,Guatavita,Guayabal de Siquima,Guayabetal,Gutiérrez,Jerusalén,Junín,"
         "La Calera,La Mesa,La Palma,La Peña,La Vega,Lenguazaque,Macheta,Madrid,Manta,Medina,"
         "Mosquera,Nariño,Nemocón,Nilo,Nimaima,Nocaima,Pacho,Paime,Pandi,Paratebueno,Pasca,"
         "Puerto Salgar,Pulí,Quebradanegra,Quetame,Quipile,Ricaurte,San Antonio del Tequendama,"
         "San Bernardo,San Cayetano,San Francisco,San Juan de Río Seco,Sasaima,Sesquilé,Sibaté,"
         "Silvania,Simijaca,Soacha,Sopó,Subachoque,Suesca,Supatá,Susa,Sutatausa,Tabio,Tausa,Tena,"
         "Tenjo,Tibacuy,Tibirita,Tocaima,Tocancipá,Topaipí,Ubalá,Ubaque,Une,Venecia,Vergara,Vianí,"
         "Villa de San Diego de Ubate,Villagómez,Villapinzón,Villeta,Viotá,Yacopí,Zipacón,"
         "Zipaquirá,Útica"},
    {"Córdoba",
         "Ayapel,Buenavista,Canalete,Cereté,Chimá,Chinú,Ciénaga de Oro,Cotorra,La Apartada,Lorica,"
         "Los Córdobas,Momil,Montelíbano,Montería,Moñitos,Planeta Rica,Pueblo Nuevo,"
         "Puerto Escondido,Puerto Libertador,Purísima,Sahagún,San Andrés Sotavento,San Antero,"
         "San Bernardo del Viento,San Carlos,San José de Uré,San Pelayo,Tierralta,Tuchín,Valencia"},
    {"Guainía",
         "Barranco Minas,Cacahual,Inírida,La Guadalupe,Mapiripana,Morichal,Pana Pana,"
         "Puerto Colombia,San Felipe"},
    {"Guaviare",
         "Calamar,El Retorno,Miraflores,San José del Guaviare"},
    {"Huila",
         "Acevedo,Agrado,Aipe,Algeciras,Altamira,Baraya,Campoalegre,Colombia,Elías,Garzón,Gigante,"
         "Guadalupe,Hobo,Iquira,Isnos,La Argentina,La Plata,Neiva,Nátaga,Oporapa,Paicol,Palermo,"
         "Palestina,Pital,Pitalito,Rivera,Saladoblanco,San Agustín,Santa María,Suaza,Tarqui,Tello,"
         "Teruel,Tesalia,Timaná,Villavieja,Yaguará"},
    {"La Guajira",
         "Albania,Barrancas,Dibula,Distracción,El Molino,Fonseca,Hatonuevo,La Jagua del Pilar,"
         "Maicao,Manaure,Riohacha,San Juan del Cesar,Uribia,Urumita,Villanueva"},
    {"Magdalena",
         "Algarrobo,Aracataca,Ariguaní,Cerro San Antonio,Chivolo,Ciénaga,Concordia,El Banco,"
         "El Piñon,El Retén,Fundación,Guamal,Nueva Granada,Pedraza,Pijiño del Carmen,Pivijay,"
         "Plato,Pueblo Viejo,Remolino,Sabanas de San Angel,Salamina,San Sebastián de Buenavista,"
         "San Zenón,Santa Ana,Santa Bárbara de Pinto,Santa Marta,Sitionuevo,Tenerife,Zapayán,"
         "Zona Bananera"},
    {"Meta",
         "Acacias,Barranca de Upía,Cabuyaro,Castilla la Nueva,Cubarral,Cumaral,El Calvario,"
         "El Castillo,El Dorado,Fuente de Oro,Granada,Guamal,La Macarena,Lejanías,Mapiripán,"
         "Mesetas,Puerto Concordia,Puerto Gaitán,Puerto Lleras,Puerto López,Puerto Rico,Restrepo,"
         "San Carlos de Guaroa,San Juan de Arama,San Juanito,San Martín,Uribe,Villavicencio,"
         "Vista Hermosa"},
    {"Nariño",
         "Albán,Aldana,Ancuyá,Arboleda,Barbacoas,Belén,Buesaco,Chachagüí,Colón,Consaca,Contadero,"
         "Cuaspud,Cumbal,Cumbitara,Córdoba,El Charco,El Peñol,El Rosario,El Tablón de Gómez,"
         "El Tambo,Francisco Pizarro,Funes,Guachucal,Guaitarilla,Gualmatán,Iles,Imués,Ipiales,"
         "La Cruz,La Florida,La Llanada,La Tola,La Unión,Leiva,Linares,Los Andes,Magüí,Mallama,"
         "Mosquera,Nariño,Olaya Herrera,Ospina,Pasto,Policarpa,Potosí,Providencia,Puerres,"
         "Pupiales,Ricaurte,Roberto Payán,Samaniego,San Andrés de Tumaco,San Bernardo,San Lorenzo,"
         "San Pablo,San Pedro de Cartago,Sandoná,Santa Bárbara,Santacruz,Sapuyes,Taminango,Tangua,"
         "Túquerres,Yacuanquer"},
    {"Norte de Santander",
         "Abrego,Arboledas,Bochalema,Bucarasica,Cachirá,Chinácota,Chitagá,Convención,Cucutilla,"
         "Cácota,Cúcuta,Durania,El Carmen,El Tarra,El Zulia,Gramalote,Hacarí,Herrán,La Esperanza,"
         "La Playa,Labateca,Los Patios,Lourdes,Mutiscua,Ocaña,Pamplona,Pamplonita,"
         "Puerto Santander,Ragonvalia,Salazar,San Calixto,San Cayetano,Santiago,Sardinata,Silos,"
         "Teorama,Tibú,Toledo,Villa Caro,Villa del Rosario"},
    {"Putumayo",
         "Colón,Leguízamo,Mocoa,Orito,Puerto Asís,Puerto Caicedo,Puerto Guzmán,San Francisco,"
         "San Miguel,Santiago,Sibundoy,Valle de Guamez,Villagarzón"},
    {"Quindío",
         "Armenia,Buenavista,Calarcá,Circasia,Córdoba,Filandia,Génova,La Tebaida,Montenegro,Pijao,"
         "Quimbaya,Salento"},
    {"Risaralda",
         "Apía,Balboa,Belén de Umbría,Dosquebradas,Guática,La Celia,La Virginia,Marsella,Mistrató,"
         "Pereira,Pueblo Rico,Quinchía,Santa Rosa de Cabal,Santuario"},
    {"San Andrés y Providencia",
         "Providencia,San Andrés"},
    {"Santander",
         "Aguada,Albania,Aratoca,Barbosa,Barichara,Barrancabermeja,Betulia,Bolívar,Bucaramanga,"
         "Cabrera,California,Capitanejo,Carcasí,Cepitá,Cerrito,Charalá,Charta,Chimá,Chipatá,"
         "Cimitarra,Concepción,Confines,Contratación,Coromoro,Curití,El Carmen de Chucurí,"
         "El Guacamayo,El Peñón,El Playón,Encino,Enciso,Floridablanca,Florián,Galán,Gambita,Girón,"
         "Guaca,Guadalupe,Guapotá,Guavatá,Güepsa,Hato,Jesús María,Jordán,La Belleza,La Paz,"
         "Landázuri,Lebríja,Los Santos,Macaravita,Matanza,Mogotes,Molagavita,Málaga,Ocamonte,Oiba,"
         "Onzaga,Palmar,Palmas del Socorro,Piedecuesta,Pinchote,Puente Nacional,Puerto Parra,"
         "Puerto Wilches,Páramo,Rionegro,Sabana de Torres,San Andrés,San Benito,San Gil,"
         "San Joaquín,San José de Miranda,San Miguel,San Vicente de Chucurí,Santa Bárbara,"
         "Santa Helena del Opón,Simacota,Socorro,Suaita,Sucre,Suratá,Tona,Valle de San José,Vetas,"
         "Villanueva,Vélez,Zapatoca"},
    {"Sucre",
         "Buenavista,Caimito,Chalán,Coloso,Corozal,Coveñas,El Roble,Galeras,Guaranda,La Unión,"
         "Los Palmitos,Majagual,Morroa,Ovejas,Palmito,Sampués,San Benito Abad,San Juan de Betulia,"
         "San Luis de Sincé,San Marcos,San Onofre,San Pedro,Santiago de Tolú,Sincelejo,Sucre,"
         "Tolú Viejo"},
    {"Tolima",
         "Alpujarra,Alvarado,Ambalema,Anzoátegui,Armero,Ataco,Cajamarca,Carmen de Apicala,"
         "Casabianca,Chaparral,Coello,Coyaima,Cunday,Dolores,Espinal,Falan,Flandes,Fresno,Guamo,"
         "Herveo,Honda,Ibagué,Icononzo,Lérida,Líbano,Mariquita,Melgar,Murillo,Natagaima,Ortega,"
         "Palocabildo,Piedras,Planadas,Prado,Purificación,Rio Blanco,Roncesvalles,Rovira,Saldaña,"
         "San Antonio,San Luis,Santa Isabel,Suárez,Valle de San Juan,Venadillo,Villahermosa,"
         "Villarrica"},
    {"Valle del Cauca",
         "Alcalá,Andalucía,Ansermanuevo,Argelia,Bolívar,Buenaventura,Bugalagrande,Caicedonia,Cali,"
         "Calima,Candelaria,Cartago,Dagua,El Cairo,El Cerrito,El Dovio,El Águila,Florida,Ginebra,"
         "Guacarí,Guadalajara de Buga,Jamundí,La Cumbre,La Unión,La Victoria,Obando,Palmira,"
         "Pradera,Restrepo,Riofrío,Roldanillo,San Pedro,Sevilla,Toro,Trujillo,Tuluá,Ulloa,"
         "Versalles,Vijes,Yotoco,Yumbo,Zarzal"},
    {"Vaupés",
         "Carurú,Mitú,Pacoa,Papunahua,Taraira,Yavaraté"},
    {"Vichada",
         "Cumaribo,La Primavera,Puerto Carreño,Santa Rosalía"},
};

} // namespace

// Gives the municipalities of each department, keyed by its exact name. A lookup with another
// spelling, such as "Bogota D.C." without the accent, finds nothing, and value() then returns an
// empty list rather than an error. A municipality's name does not identify its department:
// "Villanueva" stands under Bolívar, Casanare, La Guajira and Santander, so code that stores a
// choice needs both names. Copying a list out of the map is cheap, since Qt containers share their
// data until one copy is modified.
const QMap<QString, QStringList> &municipiosPorDepartamento()
{
    // A function-local static is initialised the first time control reaches it, and the language
    // makes other threads that arrive meanwhile wait for it to finish. The parse therefore runs
    // once, and no caller sees a half-filled map. The lambda lets the map be filled step by step
    // and still end up const.
    static const QMap<QString, QStringList> tabla = [] {
        QMap<QString, QStringList> m;
        // Each row turns into one entry. For Vaupés,
        // "Carurú,Mitú,Pacoa,Papunahua,Taraira,Yavaraté" splits at its five commas into six names;
        // "Bogotá D.C." has no comma and gives a list of one, the same name as its department.
        // split keeps empty parts by default, so an empty municipality text would give a list with
        // one empty name, not an empty list. Decoding as UTF-8 is what keeps the accented letters
        // whole, so the literals must be compiled in that encoding. The strings made here are
        // copies and do not point into the table.
        for (const auto &fila : kTabla)
            m.insert(QString::fromUtf8(fila.departamento), QString::fromUtf8(fila.municipios).split(u','));
        return m;
    }();
    // Returned by reference, so calling this often costs no copy. The reference stays valid across
    // calls, because the map is never rebuilt.
    return tabla;
}

// Gives the names of the departments in a fixed order, each usable as it stands as a key for
// municipiosPorDepartamento. The list is derived and not written out a second time, so a row added
// to the table shows up here with no further change. "Bogotá D.C." is among them, as it has a row
// of its own.
const QStringList &nombresDepartamentos()
{
    // Initialising this calls municipiosPorDepartamento, so the map is complete before the list
    // exists. The dependency must stay one way: if building the map asked for this list, the two
    // initialisers would re-enter each other, which the language leaves undefined.
    static const QStringList nombres = [] {
        QStringList l = municipiosPorDepartamento().keys();
        // QString's < compares code units, not letters by the rules of Spanish. An accented letter
        // thus sorts after every unaccented one: "Cundinamarca" comes before "Córdoba", because ó
        // has a higher code than u. The result is the same under any system locale. A list meant
        // to read alphabetically to a person would need a locale-aware comparison, such as
        // QString::localeAwareCompare, and could then differ from the map's own key order.
        std::sort(l.begin(), l.end());
        return l;
    }();
    // The caller gets the shared list itself; one that wants to add an entry, for instance a blank
    // first choice, has to take a copy and change that.
    return nombres;
}
