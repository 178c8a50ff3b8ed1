<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>BuiltInLapComponent</name>
    <message>
        <source>ラップファイル (*.lxm)|*.lxm|IOF XML 3.0 リザルト (*.xml)|*.xml|成績ページ (*.html)|*.html</source>
        <translation>Lap file (*.lxm)|*.lxm|IOF XML 3.0 results (*.xml)|*.xml|Results page (*.html)|*.html</translation>
    </message>
    <message>
        <source>保存形式 %1 はありません</source>
        <translation>There is no save format %1</translation>
    </message>
    <message>
        <source>%1 を保存できません: %2</source>
        <translation>Cannot save %1: %2</translation>
    </message>
</context>
<context>
    <name>ImportText</name>
    <message>
        <source>通過点</source>
        <translation>crossing point</translation>
    </message>
    <message>
        <source>誘導区間の終わり</source>
        <translation>end of the marked route</translation>
    </message>
    <message>
        <source>地図交換</source>
        <translation>map exchange</translation>
    </message>
    <message>
        <source>途中のスタート</source>
        <translation>second start</translation>
    </message>
    <message>
        <source>コース %1</source>
        <translation>course %1</translation>
    </message>
    <message>
        <source>%1: スコア（ポイント）のコースです。Class.txt は順に回るコースしか確かめられないため、取り込みません</source>
        <translation>%1: a score course; Class.txt can only check courses run in order, so it is not imported</translation>
    </message>
    <message>
        <source>%1: %2 番目の %3（%4）は除きました</source>
        <translation>%1: control %2, a %3 (%4), is left out</translation>
    </message>
    <message>
        <source>%1: %2 番目のコントロール「%3」は番号が整数でないため除きました</source>
        <translation>%1: control %2 &quot;%3&quot; is left out: its code is not a whole number</translation>
    </message>
    <message>
        <source>%1: コントロールが %2 個あります。Class.txt に入るのは %3 個までのため、取り込みません</source>
        <translation>%1: %2 controls, but Class.txt holds at most %3; not imported</translation>
    </message>
    <message>
        <source>%1: クラス名「%2」のカンマを全角にしました</source>
        <translation>%1: the comma in the class name &quot;%2&quot; is now a full-width one</translation>
    </message>
    <message>
        <source>%1: クラス名「%2」は Class.txt に保存できないため、取り込みません</source>
        <translation>%1: the class name &quot;%2&quot; cannot be stored in Class.txt; not imported</translation>
    </message>
    <message>
        <source>コース %1: クラス %2 はすでにあるため、取り込みません</source>
        <translation>course %1: class %2 is there already; not imported</translation>
    </message>
    <message>
        <source>%1 は同じコントロールのコースです。これらの選手はすべて %2 に入ります</source>
        <translation>%1 have the same controls: the runners of all of them are filed into %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>（名前なし）</source>
        <translation>(no name)</translation>
    </message>
    <message>
        <source>%1: カード番号がありません</source>
        <translation>%1: no card number</translation>
    </message>
    <message>
        <source>%1: EMIT のカードがありません（%2）</source>
        <translation>%1: no EMIT card (%2)</translation>
    </message>
    <message>
        <source>%1: カード番号「%2」は番号ではありません</source>
        <translation>%1: the card number &quot;%2&quot; is not a number</translation>
    </message>
    <message>
        <source>%1: カード %2 は %3 も使っています。先の %3 を使います</source>
        <translation>%1: card %2 is %3&apos;s too; %3, who comes first, keeps it</translation>
    </message>
    <message>
        <source>%1: カンマとダブルクォートを全角にしました</source>
        <translation>%1: commas and double quotes are now full-width ones</translation>
    </message>
    <message>
        <source>%1: Shift_JIS にない文字があり、「?」になります</source>
        <translation>%1: characters Shift_JIS does not have become &quot;?&quot;</translation>
    </message>
</context>
<context>
    <name>IofText</name>
    <message>
        <source>DTD のある XML は読みません</source>
        <translation>XML with a DTD is not read</translation>
    </message>
    <message>
        <source>XML として読めません: %1</source>
        <translation>cannot be read as XML: %1</translation>
    </message>
    <message>
        <source>IOF XML 3.0 ではありません（IOF XML 2.0.3 などの古い形式は読めません）</source>
        <translation>not IOF XML 3.0 (older forms such as IOF XML 2.0.3 are not read)</translation>
    </message>
    <message>
        <source>%1 です。%2 のファイルを選んでください</source>
        <translation>this is a %1; choose a %2 file</translation>
    </message>
    <message>
        <source>XML として読めません（%1 行目）: %2</source>
        <translation>cannot be read as XML (line %1): %2</translation>
    </message>
</context>
<context>
    <name>LapExport</name>
    <message>
        <source>ラップ解析コンポーネント %1 を作成できません</source>
        <translation>Cannot create the lap analysis component %1</translation>
    </message>
    <message>
        <source>ラップファイル (*.lxm)|*.lxm</source>
        <translation>Lap file (*.lxm)|*.lxm</translation>
    </message>
    <message>
        <source>ラップファイル保存</source>
        <translation>Save lap file</translation>
    </message>
</context>
<context>
    <name>LoadText</name>
    <message>
        <source>カードの行ではありません。読み飛ばしました</source>
        <translation>not a card line; skipped</translation>
    </message>
    <message>
        <source>カード %1: 前の行の写しです。読み飛ばしました</source>
        <translation>card %1: a copy of an earlier line; skipped</translation>
    </message>
    <message>
        <source>カード %1 は同じパンチで前に読み取られています。最初の読み取りを使います</source>
        <translation>card %1 was read before with the same punches; the first reading is kept</translation>
    </message>
    <message>
        <source>カード %1: 最後のパンチの時刻が hh:mm:ss の形で書かれていません。%2 と読みました</source>
        <translation>card %1: the last punch&apos;s time is not written in full (hh:mm:ss); read as %2</translation>
    </message>
    <message>
        <source>クラス %1 はすでにあります。この行は読み飛ばしました</source>
        <translation>class %1 is already defined; line skipped</translation>
    </message>
    <message>
        <source>コントロールが %1 個あり、%2 個を超えています。このクラスは読み飛ばしました</source>
        <translation>%1 controls, more than %2; class skipped</translation>
    </message>
    <message>
        <source>クラス名がありません。この行は読み飛ばしました</source>
        <translation>class without a name; line skipped</translation>
    </message>
    <message>
        <source>カンマがありません。行全体をコントロールのないクラス名として読みました</source>
        <translation>no comma: the whole line is read as a class name without controls</translation>
    </message>
    <message>
        <source>コントロールコード %1 は範囲外です。0 としました</source>
        <translation>control code %1 is out of range; 0 taken</translation>
    </message>
    <message>
        <source>コントロール %1 の「%2」は 0 から %3 のコードではありません。%4 と読みました</source>
        <translation>control %1 &quot;%2&quot; is not a code from 0 to %3; read as %4</translation>
    </message>
    <message>
        <source>読み取れません</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>この行の文字コードで読めない文字を置き換えました</source>
        <translation>characters that cannot be read in this file&apos;s encoding were replaced</translation>
    </message>
    <message>
        <source>%1: このファイルに保存できない文字があります</source>
        <translation>%1: some characters cannot be stored in this file</translation>
    </message>
    <message>
        <source>列が %1 を超えています。残りの列は使いません</source>
        <translation>more than %1 columns; the rest are ignored</translation>
    </message>
    <message>
        <source>カード番号が範囲外です。この行は読み飛ばしました</source>
        <translation>card number out of range; line skipped</translation>
    </message>
    <message>
        <source>ダブルクォートを除いて、カード %1、名前「%2」、所属「%3」と読みました</source>
        <translation>double quotes dropped; read as card %1, name &quot;%2&quot;, club &quot;%3&quot;</translation>
    </message>
</context>
<context>
    <name>PrintText</name>
    <message>
        <source>%1: プリンターがデータを受け取らなくなりました（電源が切れたか、用紙切れ？）</source>
        <translation>%1: the printer stopped taking data (off, or out of paper?)</translation>
    </message>
    <message>
        <source>%1: プリンターがデータを受け取らなくなりました（%2）</source>
        <translation>%1: the printer stopped taking data (%2)</translation>
    </message>
    <message>
        <source>%1: プリンターがスリップを最後まで受け取りませんでした</source>
        <translation>%1: the printer did not take the whole slip</translation>
    </message>
    <message>
        <source>%1: 作成できません</source>
        <translation>%1: cannot be created</translation>
    </message>
    <message>
        <source>既定のプリンターが設定されていません</source>
        <translation>no default printer is set up</translation>
    </message>
    <message>
        <source>プリンター %1 が設定されていません</source>
        <translation>printer %1 is not set up</translation>
    </message>
    <message>
        <source>%1: 印刷できませんでした</source>
        <translation>%1: printing failed</translation>
    </message>
    <message>
        <source>%1: 書き込めません</source>
        <translation>%1: cannot be written</translation>
    </message>
    <message>
        <source>プリンターが選ばれていません</source>
        <translation>no printer is chosen</translation>
    </message>
    <message>
        <source>%1: プリンターのアドレスではありません（ホスト名かホスト名:ポート）</source>
        <translation>%1: not a printer address (host or host:port)</translation>
    </message>
    <message>
        <source>%1: プリンターがスリップを最後まで受け取りませんでした（%2 バイト残り）</source>
        <translation>%1: the printer did not take the whole slip (%2 bytes left)</translation>
    </message>
</context>
<context>
    <name>ReaderLink</name>
    <message>
        <source>COM%1: このポートに当たる装置がありません</source>
        <translation>COM%1: no device stands for this port</translation>
    </message>
</context>
<context>
    <name>Readout</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>コントロール不足: %1</source>
        <translation>Missing controls: %1</translation>
    </message>
    <message>
        <source>DNF（最終コントロールなし）</source>
        <translation>DNF (last control missing)</translation>
    </message>
    <message>
        <source>DNF（最終コントロールなし）  不足: %1</source>
        <translation>DNF (last control missing)  Missing: %1</translation>
    </message>
    <message>
        <source>DNQ（フィニッシュなし）</source>
        <translation>DNQ (no finish)</translation>
    </message>
    <message>
        <source>クラスがありません（コースに当てはまりません）</source>
        <translation>No class (the card fits no course)</translation>
    </message>
    <message>
        <source>名簿にないカードです（名前を聞いてください）</source>
        <translation>Card not in the name list (ask the runner&apos;s name)</translation>
    </message>
    <message>
        <source>読取済 %1（前の結果です）</source>
        <translation>Read before at %1 (the result of then)</translation>
    </message>
    <message>
        <source>データフォルダが選ばれていません（フォルダを選ぶと保存します）</source>
        <translation>No data folder chosen (saved once one is chosen)</translation>
    </message>
</context>
<context>
    <name>ResultPublisher</name>
    <message>
        <source>フォルダがありません</source>
        <translation>the folder does not exist</translation>
    </message>
</context>
<context>
    <name>ResultWriters</name>
    <message>
        <source>ja</source>
        <extracomment>The page&apos;s language code.</extracomment>
        <translation>en</translation>
    </message>
    <message>
        <source>順位</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>記録</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>所属</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>通過</source>
        <translation>Elapsed</translation>
    </message>
    <message>
        <source>区間</source>
        <translation>Leg</translation>
    </message>
    <message>
        <source>フィニッシュ</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>参考</source>
        <translation>Ref.</translation>
    </message>
</context>
<context>
    <name>SharedTables</name>
    <message>
        <source>サーバーのカードは新しい版の Vantrell のものです（形式 %1、この版は %2）。このステーションを更新してください</source>
        <translation>The server holds cards of a newer Vantrell (format %1, this version has %2). Update this station</translation>
    </message>
    <message>
        <source>データベースのエラー（詳細不明）</source>
        <translation>unknown database error</translation>
    </message>
    <message>
        <source>サーバーとの接続が切れました</source>
        <translation>The connection to the server was lost</translation>
    </message>
    <message>
        <source>PostgreSQL %1.%2 は古すぎます。PostgreSQL 10 以降のサーバーを使ってください</source>
        <translation>PostgreSQL %1.%2 is too old. Use a server of PostgreSQL 10 or later</translation>
    </message>
    <message>
        <source>サーバーの表は新しい版の Vantrell のものです（版 %1、この版は %2）。このステーションを更新してください</source>
        <translation>The server&apos;s tables are of a newer Vantrell (layout %1, this version has %2). Update this station</translation>
    </message>
</context>
<context>
    <name>SlipPainter</name>
    <message>
        <source>%1位</source>
        <translation>Place %1</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>区間</source>
        <translation>Leg</translation>
    </message>
    <message>
        <source>通過</source>
        <translation>Elapsed</translation>
    </message>
    <message>
        <source>順</source>
        <translation>Rank</translation>
    </message>
    <message>
        <source>差</source>
        <translation>Loss</translation>
    </message>
    <message>
        <source>コース外のパンチ</source>
        <translation>Punches off the course</translation>
    </message>
    <message>
        <source>読取 %1</source>
        <translation>Read %1</translation>
    </message>
    <message>
        <source>電池残量が少ないカードです</source>
        <translation>This card&apos;s battery is low</translation>
    </message>
    <message>
        <source>カード %1</source>
        <translation>Card %1</translation>
    </message>
    <message>
        <source>クラス %1</source>
        <translation>Class %1</translation>
    </message>
    <message>
        <source>参考</source>
        <translation>Ref.</translation>
    </message>
</context>
<context>
    <name>StationLink</name>
    <message>
        <source>%1 のサーバーが接続を受け付けません</source>
        <translation>The server at %1 refuses connections</translation>
    </message>
    <message>
        <source>%1 のサーバーが応答しません</source>
        <translation>The server at %1 does not answer</translation>
    </message>
    <message>
        <source>%1 に届きません（ネットワーク）</source>
        <translation>%1 cannot be reached (network)</translation>
    </message>
    <message>
        <source>ホスト名 %1 が見つかりません</source>
        <translation>Host name %1 not found</translation>
    </message>
    <message>
        <source>%1 でパスワードが認められません</source>
        <translation>The password is not accepted at %1</translation>
    </message>
    <message>
        <source>%1 のパスワードがありません（~/.pgpass）</source>
        <translation>No password for %1 (~/.pgpass)</translation>
    </message>
    <message>
        <source>%1 のサーバーとの接続が切れました</source>
        <translation>The connection to the server at %1 was lost</translation>
    </message>
</context>
<context>
    <name>vantrell::CardExchangeWorker</name>
    <message>
        <source>クラス一覧が食い違っていました: このステーションで %1 に保存した一覧と、%2 で %3 に保存した一覧。新しい %4 の一覧を使います</source>
        <translation>The class lists differed: the one saved here at %1, and the one saved at %2 at %3. The newer one, %4&apos;s, is used</translation>
    </message>
    <message>
        <source>サーバーが %1 秒以上応答しません</source>
        <translation>The server has not answered for %1 seconds</translation>
    </message>
</context>
<context>
    <name>vantrell::FinishDesk</name>
    <message>
        <source>%1 から届いたカードを読めません: %2</source>
        <translation>A card from %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>データフォルダが選ばれていません</source>
        <translation>No data folder is chosen</translation>
    </message>
    <message>
        <source>他のステーションの読み取りを %1 に保存できません（次の接続でまた受け取ります）: %2</source>
        <translation>Cannot save another station&apos;s reading to %1 (it comes again with the next link): %2</translation>
    </message>
</context>
<context>
    <name>vantrell::HeadlessStation</name>
    <message>
        <source>スリップを印刷できません（待ち %1 枚）: %2</source>
        <translation>Slips cannot print (%1 waiting): %2</translation>
    </message>
    <message>
        <source>データフォルダがありません: --folder で指定してください</source>
        <translation>No data folder: name one with --folder</translation>
    </message>
    <message>
        <source>データフォルダ %1 を作成できません</source>
        <translation>Cannot create the data folder %1</translation>
    </message>
    <message>
        <source>データフォルダを記憶できません</source>
        <translation>Cannot remember the data folder</translation>
    </message>
    <message>
        <source>読み込めません: %1</source>
        <translation>Cannot read: %1</translation>
    </message>
    <message>
        <source>データフォルダ: %1（%2 枚）</source>
        <translation>Data folder: %1 (%2 cards)</translation>
    </message>
    <message>
        <source>ライブ結果: %1</source>
        <translation>Live results: %1</translation>
    </message>
    <message>
        <source>新規</source>
        <translation>new</translation>
    </message>
    <message>
        <source>再読取（パンチ追加）</source>
        <translation>read again (more punches)</translation>
    </message>
    <message>
        <source>読取済 %1</source>
        <translation>read before %1</translation>
    </message>
    <message>
        <source>保留（データフォルダ待ち）</source>
        <translation>held (waiting for a data folder)</translation>
    </message>
    <message>
        <source>保存済</source>
        <translation>saved</translation>
    </message>
    <message>
        <source>保存待ち</source>
        <translation>pending</translation>
    </message>
    <message>
        <source>カード %1</source>
        <translation>card %1</translation>
    </message>
    <message>
        <source>%1 から</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>電池残量少</source>
        <translation>battery low</translation>
    </message>
    <message>
        <source>読取装置に接続しました (%1)</source>
        <translation>Reading unit connected (%1)</translation>
    </message>
    <message>
        <source>読取装置に接続できません: %1</source>
        <translation>Cannot connect the reading unit: %1</translation>
    </message>
    <message>
        <source>読取装置の接続が切れました（戻るのを待ちます）: %1</source>
        <translation>Reading unit lost (waiting for it to come back): %1</translation>
    </message>
    <message>
        <source>Ecard.txt に保存できていないカードが %1 枚あります（10 秒ごとに再試行します）: %2</source>
        <translation>%1 card(s) could not be saved to Ecard.txt (retried every 10 seconds): %2</translation>
    </message>
    <message>
        <source>保存待ちのカードをすべて Ecard.txt に保存しました</source>
        <translation>All pending cards are saved to Ecard.txt</translation>
    </message>
    <message>
        <source>警告: %1</source>
        <translation>warning: %1</translation>
    </message>
    <message>
        <source>スリップ %1 枚を印刷しないまま終了します</source>
        <translation>Ending with %1 slip(s) not printed</translation>
    </message>
    <message>
        <source>Ecard.txt に保存できなかったカード %1 枚を %2 に保存しました</source>
        <translation>%1 card(s) Ecard.txt could not take are saved to %2</translation>
    </message>
    <message>
        <source>カード %1 枚をファイルに保存できません: %2</source>
        <translation>Cannot save %1 card(s) to any file: %2</translation>
    </message>
    <message>
        <source>先に届いた読み取りに合わせました</source>
        <translation>now the reading the server had first</translation>
    </message>
</context>
<context>
    <name>vantrell::LivePages</name>
    <message>
        <source>ja</source>
        <extracomment>The pages&apos; language code.</extracomment>
        <translation>en</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>クラス</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>記録</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>順位</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>最新の読み取り</source>
        <translation>Latest readouts</translation>
    </message>
    <message numerus="yes">
        <source>%n 人</source>
        <translation>
            <numerusform>%n runner</numerusform>
            <numerusform>%n runners</numerusform>
        </translation>
    </message>
    <message>
        <source>会場スクリーン</source>
        <translation>Arena screen</translation>
    </message>
    <message>
        <source>所属</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>区間記録はありません</source>
        <translation>No split times</translation>
    </message>
    <message>
        <source>まだ誰もいません</source>
        <translation>Nobody yet</translation>
    </message>
    <message>
        <source>まだ成績はありません</source>
        <translation>No results yet</translation>
    </message>
    <message>
        <source>ページが見つかりません</source>
        <translation>Page not found</translation>
    </message>
    <message>
        <source>クラス一覧へ</source>
        <translation>To the classes</translation>
    </message>
    <message>
        <source>時刻</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>区間</source>
        <translation>Leg</translation>
    </message>
    <message>
        <source>区間順</source>
        <translation>Leg rank</translation>
    </message>
    <message>
        <source>差</source>
        <translation>Loss</translation>
    </message>
    <message>
        <source>通過</source>
        <translation>Elapsed</translation>
    </message>
    <message>
        <source>参考</source>
        <translation>Ref.</translation>
    </message>
</context>
<context>
    <name>vantrell::LiveResults</name>
    <message>
        <source>ライブ結果の設定(&amp;W)...</source>
        <translation>&amp;Web Results...</translation>
    </message>
    <message>
        <source>ライブ結果: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>Live results: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
</context>
<context>
    <name>vantrell::LiveService</name>
    <message>
        <source>ライブ結果を公開できません（ポート %1）: %2</source>
        <translation>Cannot serve live results (port %1): %2</translation>
    </message>
    <message>
        <source>結果ファイルを書き出せません（次の間隔で再試行します）: %1</source>
        <translation>Cannot write the result files (trying again at the next interval): %1</translation>
    </message>
</context>
<context>
    <name>vantrell::ReadoutPanel</name>
    <message>
        <source>カード %1</source>
        <translation>Card %1</translation>
    </message>
    <message>
        <source>電池残量が少ないカードです（交換をお勧めください）</source>
        <translation>Card battery low (advise the runner to replace the card)</translation>
    </message>
    <message>
        <source>Ecard.txt に保存できていません（再試行します）</source>
        <translation>Not saved to Ecard.txt yet (retrying)</translation>
    </message>
</context>
<context>
    <name>vantrell::ResultTableModel</name>
    <message>
        <source>順位</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>記録</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>所属</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>参考</source>
        <translation>Ref.</translation>
    </message>
</context>
<context>
    <name>vantrell::SlipPrinting</name>
    <message>
        <source>印刷待ちを消去</source>
        <translation>Clear waiting slips</translation>
    </message>
    <message>
        <source>スリップ印刷(&amp;P)</source>
        <translation>Print &amp;slip</translation>
    </message>
    <message>
        <source>再印刷(&amp;A)</source>
        <translation>Print &amp;again</translation>
    </message>
    <message>
        <source>印刷の設定(&amp;P)...</source>
        <translation>&amp;Printing...</translation>
    </message>
    <message>
        <source>スリップを印刷できません（待ち %1 枚）: %2</source>
        <translation>Slips cannot print (%1 waiting): %2</translation>
    </message>
</context>
<context>
    <name>vantrell::StationLink</name>
    <message>
        <source>%1 %2 のクラス一覧に更新しました</source>
        <translation>%1 Took the class list of %2</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>  追加: %1</source>
        <translation>  Added: %1</translation>
    </message>
    <message>
        <source>  コース変更: %1</source>
        <translation>  Course changed: %1</translation>
    </message>
    <message>
        <source>  削除: %1</source>
        <translation>  Removed: %1</translation>
    </message>
    <message>
        <source>Shift_JIS で書けない文字があります</source>
        <translation>it holds characters that Shift_JIS cannot store</translation>
    </message>
    <message>
        <source>他のステーションのクラス一覧を Class.txt に保存できません: %1</source>
        <translation>Cannot save the class list of another station to Class.txt: %1</translation>
    </message>
    <message>
        <source>共有: 接続中...</source>
        <translation>Shared: connecting...</translation>
    </message>
    <message>
        <source>共有: %1 に接続</source>
        <translation>Shared: linked to %1</translation>
    </message>
    <message>
        <source>データベース %1 がありません</source>
        <translation>There is no database %1</translation>
    </message>
    <message>
        <source>理由不明</source>
        <translation>reason unknown</translation>
    </message>
    <message>
        <source>共有の状態を設定ファイルに保存できません</source>
        <translation>Cannot save the link&apos;s state to the settings file</translation>
    </message>
    <message>
        <source>他のステーションの名前 %1 件を Name.txt に保存できません（画面には表示します）: %2 — %3</source>
        <translation>Cannot save %1 name(s) from other stations to Name.txt (they are shown): %2 — %3</translation>
    </message>
    <message>
        <source>共有: 未接続 — %1（%2 秒ごとに再試行）</source>
        <translation>Shared: not linked — %1 (trying again every %2 s)</translation>
    </message>
    <message>
        <source>カード %1 枚</source>
        <translation>%1 card(s)</translation>
    </message>
    <message>
        <source>名前 %1 件</source>
        <translation>%1 name(s)</translation>
    </message>
    <message>
        <source>クラス一覧</source>
        <translation>the class list</translation>
    </message>
    <message>
        <source>  送信待ち: %1</source>
        <translation>  to send: %1</translation>
    </message>
    <message>
        <source>  このステーションの識別子で別のステーションが接続しています</source>
        <translation>  another station is linked under this station&apos;s identity</translation>
    </message>
</context>
<context>
    <name>vantrell::StationSharing</name>
    <message>
        <source>複数ステーションの設定(&amp;S)...</source>
        <translation>&amp;Stations...</translation>
    </message>
</context>
<context>
    <name>vantrell::StillOutModel</name>
    <message>
        <source>棄権</source>
        <translation>Not starting</translation>
    </message>
    <message>
        <source>カード</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>所属</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>クラス</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>State</translation>
    </message>
</context>
<context>
    <name>vantrell::ctlEcard250Reader</name>
    <message>
        <source>切断</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>&#x3000; 接続中です ...</source>
        <translation>  Connecting ...</translation>
    </message>
    <message>
        <source>× 接続できません</source>
        <translation>× Cannot connect</translation>
    </message>
    <message>
        <source>○ 接続しました (%1)</source>
        <translation>○ Connected (%1)</translation>
    </message>
    <message>
        <source>接続</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>× 接続していません</source>
        <translation>× Not connected</translation>
    </message>
    <message>
        <source>× 接続が切れました (%1)</source>
        <translation>× Connection lost (%1)</translation>
    </message>
</context>
<context>
    <name>vantrell::frmClass</name>
    <message>
        <source>正解Ｅカード設定</source>
        <translation>Course Cards</translation>
    </message>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>パターン</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>クラス</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>▽ 追加</source>
        <translation>▽ Add</translation>
    </message>
    <message>
        <source>クラス削除</source>
        <translation>Delete class</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>読み込み済みタグデータ</source>
        <translation>Cards read</translation>
    </message>
    <message>
        <source>クラス名</source>
        <translation>Class name</translation>
    </message>
    <message>
        <source>クラスの変更が保存されていません。
変更を破棄して閉じますか？</source>
        <translation>The class changes are not saved.
Discard them and close?</translation>
    </message>
    <message>
        <source>クラス名にカンマ（,）は使えません</source>
        <translation>A class name cannot contain a comma (,)</translation>
    </message>
    <message>
        <source>クラス名 %1 が重複しています（大文字と小文字は区別されません）</source>
        <translation>Class name %1 is used twice (upper and lower case count as the same)</translation>
    </message>
    <message>
        <source>Class.txt を保存できません: %1</source>
        <translation>Cannot save Class.txt: %1</translation>
    </message>
    <message>
        <source>クラス名を入力してください</source>
        <translation>Enter a class name</translation>
    </message>
    <message>
        <source>クラス名に保存できない文字があります: %1</source>
        <translation>These class names have characters that cannot be saved: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>vantrell::frmDatabase</name>
    <message>
        <source>データベース情報</source>
        <translation>Name Database</translation>
    </message>
    <message>
        <source>Ｅカード</source>
        <translation>E-card</translation>
    </message>
    <message>
        <source>氏名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>所属</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>読み込み済み</source>
        <translation>Read</translation>
    </message>
</context>
<context>
    <name>vantrell::frmEcardInfo</name>
    <message>
        <source>名前変更</source>
        <translation>Change name</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>所属</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>%1 - Ｅカード情報</source>
        <translation>%1 - E-card Information</translation>
    </message>
    <message>
        <source>Ｅカード番号 : %1    クラス : %2    記録 : %3</source>
        <translation>E-card : %1    Class : %2    Result : %3</translation>
    </message>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>経過時間</source>
        <translation>Elapsed</translation>
    </message>
    <message>
        <source>通過時刻</source>
        <translation>Time of day</translation>
    </message>
    <message>
        <source>△</source>
        <translation>△</translation>
    </message>
    <message>
        <source>◎</source>
        <translation>◎</translation>
    </message>
    <message>
        <source>名前と所属にカンマ、タブ、ダブルクォートは使えません</source>
        <translation>Names and clubs cannot contain commas, tabs or double quotes</translation>
    </message>
    <message>
        <source>名前を保存できません: %1</source>
        <translation>Cannot save the name: %1</translation>
    </message>
    <message>
        <source>スリップ印刷</source>
        <translation>Print slip</translation>
    </message>
    <message>
        <source>名前を入力してください</source>
        <translation>Enter a name</translation>
    </message>
    <message>
        <source>棄権</source>
        <translation>Not starting</translation>
    </message>
    <message>
        <source>出走しない走者: 未帰還者に数えません</source>
        <translation>A runner who does not start: not counted as still out</translation>
    </message>
    <message>
        <source>棄権を Name.txt に保存できません: %1</source>
        <translation>Cannot save the mark to Name.txt: %1</translation>
    </message>
</context>
<context>
    <name>vantrell::frmImportCourses</name>
    <message>
        <source>コースの取り込み</source>
        <translation>Import courses</translation>
    </message>
    <message>
        <source>レース %1（%2 コース）</source>
        <translation>Race %1 (%2 courses)</translation>
    </message>
    <message>
        <source>%1（%2 コース）</source>
        <translation>%1 (%2 courses)</translation>
    </message>
    <message>
        <source>同じコントロールのコースを 1 クラスにまとめる</source>
        <translation>Make courses with the same controls one class</translation>
    </message>
    <message>
        <source>レース</source>
        <translation>Race</translation>
    </message>
    <message>
        <source>フィニッシュのコード</source>
        <translation>Finish code</translation>
    </message>
    <message>
        <source>追加: %1</source>
        <translation>Added: %1</translation>
    </message>
    <message>
        <source>コース変更: %1</source>
        <translation>Course changed: %1</translation>
    </message>
    <message>
        <source>削除: %1</source>
        <translation>Removed: %1</translation>
    </message>
    <message>
        <source>%1 を走るクラス: %2</source>
        <translation>Classes running %1: %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>vantrell::frmImportEntries</name>
    <message>
        <source>名簿の取り込み</source>
        <translation>Import entries</translation>
    </message>
    <message>
        <source>%1（あり、置き換え）</source>
        <translation>%1 (there; replaced)</translation>
    </message>
    <message>
        <source>%1 人のうち %2 人を書き込みます</source>
        <translation>%2 of %1 entries are written</translation>
    </message>
    <message>
        <source>名簿ファイル</source>
        <translation>Name database</translation>
    </message>
    <message>
        <source>%1 はすでにあります。置き換えますか？</source>
        <translation>%1 is there already. Replace it?</translation>
    </message>
</context>
<context>
    <name>vantrell::frmLiveSettings</name>
    <message>
        <source>ライブ結果の設定</source>
        <translation>Web Results</translation>
    </message>
    <message>
        <source>会場のネットワークに成績を公開する</source>
        <translation>Serve results on the arena network</translation>
    </message>
    <message>
        <source>（すべてのネットワーク）</source>
        <translation>(every network)</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source> 秒ごと</source>
        <translation> s</translation>
    </message>
    <message>
        <source>書き出さない</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>ポート</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>アドレス</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>結果ファイルの書き出し先</source>
        <translation>Result files folder</translation>
    </message>
    <message>
        <source>書き出し間隔</source>
        <translation>Write every</translation>
    </message>
    <message>
        <source>アドレス %1 は IP アドレスではありません</source>
        <translation>The address %1 is not an IP address</translation>
    </message>
    <message>
        <source>書き出し先のフォルダを指定してください</source>
        <translation>Choose the folder to write to</translation>
    </message>
    <message>
        <source>設定を保存できません</source>
        <translation>The settings cannot be stored</translation>
    </message>
</context>
<context>
    <name>vantrell::frmMain</name>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>データフォルダの選択(&amp;F)</source>
        <translation>Choose data &amp;folder...</translation>
    </message>
    <message>
        <source>ラップファイル出力(&amp;L)</source>
        <translation>Export &amp;lap file...</translation>
    </message>
    <message>
        <source>設定(&amp;C)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>正解Ｅカード選択(&amp;C)</source>
        <translation>&amp;Course cards...</translation>
    </message>
    <message>
        <source>２５０ユニット</source>
        <translation>EMIT 250 unit</translation>
    </message>
    <message>
        <source>ラップ出力</source>
        <translation>Export laps</translation>
    </message>
    <message>
        <source>読み込みタグ数</source>
        <translation>Cards read</translation>
    </message>
    <message>
        <source>登録タグ数</source>
        <translation>Names per database</translation>
    </message>
    <message>
        <source>クリックで閉じます</source>
        <translation>Click to close</translation>
    </message>
    <message>
        <source>成績</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>データフォルダを選択してください</source>
        <translation>Choose the data folder</translation>
    </message>
    <message>
        <source>データフォルダ選択  (Ecard.txt)|Ecard.txt</source>
        <translation>Data folder  (Ecard.txt)|Ecard.txt</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>データフォルダを記憶できません</source>
        <translation>Cannot remember the data folder</translation>
    </message>
    <message>
        <source>データフォルダの選択</source>
        <translation>Choose data folder</translation>
    </message>
    <message>
        <source>データフォルダ %1 がありません。
作成しますか？</source>
        <translation>The data folder %1 does not exist.
Create it?</translation>
    </message>
    <message>
        <source>データフォルダ %1 を作成できません</source>
        <translation>Cannot create the data folder %1</translation>
    </message>
    <message>
        <source>データフォルダ: %1</source>
        <translation>Data folder: %1</translation>
    </message>
    <message>
        <source>（未選択）</source>
        <translation>(none chosen)</translation>
    </message>
    <message>
        <source>カード %1 枚がまだカードログ (Ecard.txt) に保存されていません。
このまま終了すると、これらのカードは失われます。</source>
        <translation>%1 card(s) are not saved in the card log (Ecard.txt) yet.
If you quit now, these cards are lost.</translation>
    </message>
    <message>
        <source>データフォルダを選ぶと保存されます。</source>
        <translation>They are saved once a data folder is chosen.</translation>
    </message>
    <message>
        <source>終了しない</source>
        <translation>Do not quit</translation>
    </message>
    <message>
        <source>別のファイルに保存して終了...</source>
        <translation>Save them to another file and quit...</translation>
    </message>
    <message>
        <source>保存せずに終了</source>
        <translation>Quit without saving</translation>
    </message>
    <message>
        <source>保存できていないカードの保存</source>
        <translation>Save the unsaved cards</translation>
    </message>
    <message>
        <source>カードログ (*.txt)|*.txt</source>
        <translation>Card log (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>カードを保存できません: %1</source>
        <translation>Cannot save the cards: %1</translation>
    </message>
    <message>
        <source>読み込めません: %1</source>
        <translation>Cannot read: %1</translation>
    </message>
    <message>
        <source>選択してください</source>
        <translation>Choose a class</translation>
    </message>
    <message>
        <source>保存しました: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>ラップファイル出力</source>
        <translation>Export lap file</translation>
    </message>
    <message>
        <source>データフォルダが選ばれていないため、保存待ちのカードが %1 枚あります（フォルダを選ぶと保存します）</source>
        <translation>%1 card(s) wait because no data folder is chosen (they are saved once one is chosen)</translation>
    </message>
    <message>
        <source>Ecard.txt に保存できていないカードが %1 枚あります（10 秒ごとに再試行します）: %2</source>
        <translation>%1 card(s) could not be saved to Ecard.txt (retried every 10 seconds): %2</translation>
    </message>
    <message>
        <source>電池残量が少ないカードです（交換をお勧めください）</source>
        <translation>Card battery low (advise the runner to replace the card)</translation>
    </message>
    <message>
        <source>言語(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>英語</source>
        <translation>English</translation>
    </message>
    <message>
        <source>言語を記憶できません</source>
        <translation>Cannot remember the language</translation>
    </message>
    <message>
        <source>言語は次回の起動から切り替わります</source>
        <translation>The language changes at the next start</translation>
    </message>
    <message>
        <source>印刷(&amp;P)</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>読取済 %1</source>
        <translation>Read before %1</translation>
    </message>
    <message>
        <source>前のデータフォルダの Ecard.txt に保存できていないカードが %1 枚あります。</source>
        <translation>%1 card(s) are not saved in Ecard.txt of the previous data folder yet.</translation>
    </message>
    <message>
        <source>このフォルダの Ecard.txt に書き込むか、別のファイルに保存できます。どちらも選ばなければ、前のフォルダへの保存を 10 秒ごとに試し続けます。
%1</source>
        <translation>Write them to Ecard.txt of this folder, or save them in another file. If you choose neither, saving them to the previous folder is tried every 10 seconds.
%1</translation>
    </message>
    <message>
        <source>このフォルダに書き込む</source>
        <translation>Write to this folder</translation>
    </message>
    <message>
        <source>別のファイルに保存...</source>
        <translation>Save in another file...</translation>
    </message>
    <message>
        <source>前のフォルダに保存を続ける</source>
        <translation>Keep trying the previous folder</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>コースの取り込み(&amp;R)...</source>
        <translation>Import cou&amp;rses...</translation>
    </message>
    <message>
        <source>名簿の取り込み(&amp;E)...</source>
        <translation>Import &amp;entries...</translation>
    </message>
    <message>
        <source>IOF XML 3.0 (*.xml)|*.xml</source>
        <translation>IOF XML 3.0 (*.xml)|*.xml</translation>
    </message>
    <message>
        <source>コースの取り込み</source>
        <translation>Import courses</translation>
    </message>
    <message>
        <source>レースがありません</source>
        <translation>The file holds no race</translation>
    </message>
    <message>
        <source>Class.txt を保存できません: %1</source>
        <translation>Cannot save Class.txt: %1</translation>
    </message>
    <message>
        <source>%1 クラスを取り込みました</source>
        <translation>%1 classes imported</translation>
    </message>
    <message>
        <source>名簿の取り込み</source>
        <translation>Import entries</translation>
    </message>
    <message>
        <source>%1 に %2 人を書き込みました</source>
        <translation>%2 entries written to %1</translation>
    </message>
    <message>
        <source>未帰還者一覧(&amp;O)...</source>
        <translation>Runners still &amp;out...</translation>
    </message>
    <message>
        <source>最近の読み取り（クリックでＥカード情報）</source>
        <translation>Latest readouts (click for the card)</translation>
    </message>
    <message>
        <source>このクラスに固定</source>
        <translation>Stay on this class</translation>
    </message>
    <message>
        <source>読み取ったカードのクラスに切り替えません</source>
        <translation>Do not switch to the class of the card just read</translation>
    </message>
    <message>
        <source>クリックで未帰還者一覧</source>
        <translation>Click for the runners still out</translation>
    </message>
    <message>
        <source>未帰還 %1</source>
        <translation>Still out %1</translation>
    </message>
</context>
<context>
    <name>vantrell::frmPrintSettings</name>
    <message>
        <source>印刷の設定</source>
        <translation>Printing</translation>
    </message>
    <message>
        <source>印刷しない</source>
        <translation>No printing</translation>
    </message>
    <message>
        <source>プリンタ</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>PDF ファイル（フォルダへ）</source>
        <translation>PDF files (to a folder)</translation>
    </message>
    <message>
        <source>レシートプリンタ（デバイス）</source>
        <translation>Receipt printer (device)</translation>
    </message>
    <message>
        <source>レシートプリンタ（ネットワーク）</source>
        <translation>Receipt printer (network)</translation>
    </message>
    <message>
        <source>（既定のプリンタ）</source>
        <translation>(default printer)</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>デバイス</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>アドレス</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>58 mm ロール</source>
        <translation>58 mm roll</translation>
    </message>
    <message>
        <source>80 mm ロール</source>
        <translation>80 mm roll</translation>
    </message>
    <message>
        <source>A4（複数枚）</source>
        <translation>A4 (several per sheet)</translation>
    </message>
    <message>
        <source>58 mm は 384、80 mm は 576 ドット</source>
        <translation>384 dots on 58 mm, 576 on 80 mm</translation>
    </message>
    <message>
        <source>読み取りごとに印刷する</source>
        <translation>Print at every readout</translation>
    </message>
    <message>
        <source>（データフォルダ名）</source>
        <translation>(the data folder&apos;s name)</translation>
    </message>
    <message>
        <source>出力先</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>用紙</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>印字幅（ドット）</source>
        <translation>Print width (dots)</translation>
    </message>
    <message>
        <source>大会名</source>
        <translation>Event name</translation>
    </message>
    <message>
        <source>設定を保存できません</source>
        <translation>The settings cannot be stored</translation>
    </message>
    <message>
        <source>プリンターのアドレス %1 が正しくありません。ホスト名か「ホスト名:ポート」（ポートは 1 から 65535）で入力してください</source>
        <translation>The printer address %1 is not valid. Enter a host name, or &quot;host:port&quot; with a port from 1 to 65535</translation>
    </message>
    <message>
        <source>フォルダ %1 がありません。
作成しますか？</source>
        <translation>The folder %1 does not exist.
Create it?</translation>
    </message>
    <message>
        <source>フォルダ %1 を作成できません</source>
        <translation>The folder %1 cannot be created</translation>
    </message>
</context>
<context>
    <name>vantrell::frmSelectRunner</name>
    <message>
        <source>選択</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>読み取りを一覧から選んでください</source>
        <translation>Choose a reading from the list</translation>
    </message>
</context>
<context>
    <name>vantrell::frmSharedSettings</name>
    <message>
        <source>複数ステーションの設定</source>
        <translation>Stations</translation>
    </message>
    <message>
        <source>他のステーションとカードを共有する</source>
        <translation>Share cards with the other stations</translation>
    </message>
    <message>
        <source>（ログイン名）</source>
        <translation>(login name)</translation>
    </message>
    <message>
        <source>接続テスト</source>
        <translation>Test connection</translation>
    </message>
    <message>
        <source>サーバー</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>ポート</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>データベース</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>ユーザー</source>
        <translation>User</translation>
    </message>
    <message>
        <source>大会名</source>
        <translation>Event name</translation>
    </message>
    <message>
        <source>このステーションの名前</source>
        <translation>This station&apos;s name</translation>
    </message>
    <message>
        <source>パスワードは ~/.pgpass か環境変数 PGPASSWORD に置きます。</source>
        <translation>The password goes in ~/.pgpass or the PGPASSWORD environment variable.</translation>
    </message>
    <message>
        <source>接続しています...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>接続できました</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>接続できません: %1</source>
        <translation>Cannot connect: %1</translation>
    </message>
    <message>
        <source>サーバーと大会名を入力してください</source>
        <translation>Enter the server and the event name</translation>
    </message>
    <message>
        <source>設定を保存できません</source>
        <translation>The settings cannot be saved</translation>
    </message>
</context>
<context>
    <name>vantrell::frmStillOut</name>
    <message>
        <source>未帰還者</source>
        <translation>Runners still out</translation>
    </message>
    <message>
        <source>クラス</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>所属</source>
        <translation>Club</translation>
    </message>
    <message>
        <source>棄権／取消</source>
        <translation>Not starting / undo</translation>
    </message>
    <message>
        <source>選んだ走者を棄権（出走しない）とします。棄権の走者では取り消します</source>
        <translation>Marks the chosen runner as not starting; on a runner so marked, takes the mark back</translation>
    </message>
    <message>
        <source>印刷...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>CSV で保存...</source>
        <translation>Save as CSV...</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>（すべて）</source>
        <translation>(all)</translation>
    </message>
    <message>
        <source>未帰還 %1 人</source>
        <translation>%1 still out</translation>
    </message>
    <message>
        <source>棄権を Name.txt に保存できません: %1</source>
        <translation>Cannot save the mark to Name.txt: %1</translation>
    </message>
    <message>
        <source>未帰還者の保存</source>
        <translation>Save the runners still out</translation>
    </message>
    <message>
        <source>CSV (*.csv)|*.csv</source>
        <translation>CSV (*.csv)|*.csv</translation>
    </message>
    <message>
        <source>カード,名前,所属,クラス</source>
        <translation>Card,Name,Club,Class</translation>
    </message>
    <message>
        <source>保存できません: %1</source>
        <translation>Cannot save: %1</translation>
    </message>
</context>
</TS>
